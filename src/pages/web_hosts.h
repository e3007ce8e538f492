#pragma once

#include <QStringView>

namespace aurvane::hosts {

// Every web host and page the program opens, in one place.

// Public services, by their real host names.
inline constexpr QStringView baiduSearch = u"www.baidu.com";
inline constexpr QStringView googleSearch = u"www.google.com";
inline constexpr QStringView baiduBaike = u"baike.baidu.com";
inline constexpr QStringView qqMusic = u"y.qq.com";
// Writers' material: 汉典, online since 2004, free and without login; characters, words, idioms and
// classical poems, what an author looks up for names and wording.
inline constexpr QStringView writersMaterial = u"www.zdic.net";
// Cover design: 创客贴, an online design tool since 2014 with ready novel-cover templates.
inline constexpr QStringView coverDesign = u"www.chuangkit.com";

// The program's own pages, compiled into it, so they open without a network. They stand where a
// maker's forum board and update page would be.
inline constexpr QStringView researchStartPage = u"qrc:/pages/research_start.html";
inline constexpr QStringView softwareUpdatePage = u"qrc:/pages/software_update.html";
inline constexpr QStringView feedbackSection = u"qrc:/pages/software_update.html#feedback";

} // namespace aurvane::hosts
