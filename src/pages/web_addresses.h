#pragma once

#include <QString>

namespace aurvane::addresses {

// The fixed addresses of the browser pages and the addresses built from a typed text. The typed text
// goes in raw: no trimming, no percent-encoding (the browser puts it on the wire).

QString researchStartPage();   // the bundled start page of the research browser
QString softwareUpdatePage();  // the bundled "软件更新" page
QString feedbackSection();     // its "交流与反馈" section (the link on "关于作者")
QString musicPlayer();         // the online music player page

QString baiduSearch(const QString &typed);
QString googleSearch(const QString &typed);
QString baiduBaikeSearch(const QString &typed);
QString writersMaterialSite(); // bare host
QString coverDesignSite();     // bare host

} // namespace aurvane::addresses
