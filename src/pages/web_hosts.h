#pragma once

#include <QStringView>

namespace aurvane::hosts {

// Every web host the program opens, in one place.

// Public services, by their real host names.
inline constexpr QStringView baiduSearch = u"www.baidu.com";
inline constexpr QStringView googleSearch = u"www.google.com";
inline constexpr QStringView baiduBaike = u"baike.baidu.com";
inline constexpr QStringView qqMusic = u"y.qq.com";

// The maker's forum and the two writers' sites have no address of their own yet: these are neutral
// placeholders under the reserved .example domain, which never resolves to a real site.
inline constexpr QStringView makerForum = u"forum.example";
inline constexpr QStringView writersMaterial = u"material.example";
inline constexpr QStringView coverDesign = u"covers.example";

} // namespace aurvane::hosts
