#include "app/about_texts.h"

#include "app/app_texts.h"
#include "common/maker_server.h"

#include <string_view>

namespace tarvik::app {

std::wstring AboutVersionText() {
    return L"版本：" + VersionText();
}

std::wstring AboutNoticeText() {
    return L"Tarvik 是免费软件，欢迎使用和传播。使用中遇到问题请到论坛反馈。";
}

std::wstring AboutLinkText() {
    std::wstring server = MakerServer();
    for (std::wstring_view scheme : {L"http://", L"https://"})
        if (server.starts_with(scheme))
            return server.substr(scheme.size());
    return server;
}

std::wstring AboutLinkUrl() {
    return MakerUrl(L"/info/softs.htm");
}

} // namespace tarvik::app
