#pragma once

#include <QString>

namespace aurvane::addresses {

// The fixed addresses of the browser pages and the addresses built from a typed text. The typed text
// goes in raw: no trimming, no percent-encoding (the browser puts it on the wire).

QString forumBoard();          // forum host + board path, no scheme (research page start)
QString forumBoardHttp();      // the same with "http://" (software update page)
QString forumRoot();           // "http://" + forum host (the link label)
QString musicPlayer();         // the online music player page

QString baiduSearch(const QString &typed);
QString googleSearch(const QString &typed);
QString baiduBaikeSearch(const QString &typed);
QString writersMaterialSite(); // bare host
QString coverDesignSite();     // bare host

} // namespace aurvane::addresses
