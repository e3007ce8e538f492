/*
 * Turns the host constants into address strings for the browser pages. Fixed pages are copied out
 * unchanged, while the searches join the shared scheme, a host, a path and the typed text.
 */
#include "pages/web_addresses.h"

#include "pages/web_hosts.h"

namespace aurvane::addresses {

namespace {
// Set up during static initialisation, so the search functions must not be called from another
// file's static initialiser.
const QString http = QStringLiteral("http://");
}

QString researchStartPage()
{
    return hosts::researchStartPage.toString();
}

QString softwareUpdatePage()
{
    return hosts::softwareUpdatePage.toString();
}

QString feedbackSection()
{
    return hosts::feedbackSection.toString();
}

QString musicPlayer()
{
    // The site's own web player; the old WebQQ player page went with WebQQ in 2019.
    return QStringLiteral("https://") + hosts::qqMusic + u'/';
}

QString baiduSearch(const QString &typed)
{
    return http + hosts::baiduSearch + u"/baidu?word=" + typed;
}

QString googleSearch(const QString &typed)
{
    return http + hosts::googleSearch + u"/search?q=" + typed;
}

QString baiduBaikeSearch(const QString &typed)
{
    // Typing "abc" gives the query word=abc&pic=1&sug=1&enc=GBK.
    return http + hosts::baiduBaike + u"/search/word?word=" + typed + u"&pic=1&sug=1&enc=GBK";
}

QString writersMaterialSite()
{
    return hosts::writersMaterial.toString();
}

QString coverDesignSite()
{
    return hosts::coverDesign.toString();
}

} // namespace aurvane::addresses
