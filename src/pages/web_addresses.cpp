#include "pages/web_addresses.h"

#include "pages/web_hosts.h"

namespace aurvane::addresses {

namespace {
const QString http = QStringLiteral("http://");
}

QString forumBoard()
{
    return hosts::makerForum.toString() + u"/forum.php?mod=forumdisplay&fid=66";
}

QString forumBoardHttp()
{
    return http + forumBoard();
}

QString forumRoot()
{
    return http + hosts::makerForum;
}

QString musicPlayer()
{
    return http + hosts::qqMusic + u"/musicbox/player/music_player_webqq.html";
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
