#include "app/tool_tree.h"

#include "tools/tool_classes.h"

namespace tarvik::app {
namespace {

using enum NodeAction;
using namespace tarvik::tools;

constexpr ToolNode kTree[] = {
    {0, L"欢迎使用", L"", None, L""},
    {1, L"用户辅助", L"", None, L""},
    {2, L"一键处理", L"一键检测及修复计算机常见问题", OpenTool, kTfrmOneKey},
    {2, L"网游保护", L"可防止您的帐号密码被键盘记录盗取", OpenTool, kTfrmGameProtect},
    {2, L"定时任务", L"让计算机定时提醒您，或定时执行任务", OpenTool, kTfrmAutoTask},
    {2, L"修复漏洞", L"检测本机漏洞，并从官方网站下载安装补丁", OpenTool, kTfrmHotFix},
    {2, L"垃圾清理", L"清理本机存在的垃圾文件", OpenTool, kTfrmCleanTemp},
    {2, L"插件查杀", L"查杀恶意插件和常见流氓软件", OpenTool, kTFrmPlugScan},
    {2, L"共享管理", L"查看和管理您的共享资源", OpenTool, kTfrmNetshare},
    {1, L"专家辅助", L"", None, L""},
    {2, L"启动项目", L"查看和管理开机自动运行的项目", OpenTool, kTfrmRegRun},
    {2, L"进程管理", L"查看和管理当前计算机正在运行的程序", OpenTool, kTFrmJinCheng},
    {2, L"网络连接", L"查看和管理当前计算机的端口和网络连接", OpenTool, kTfrmLocalConn},
    {2, L"系统服务", L"查看和管理当前计算机的系统服务", OpenTool, kTfrmSvc},
    {2, L"驱动备份", L"备份本机上的驱动", OpenTool, kTfrmDrvBack},
    {2, L"智能追踪", L"文件和网路追踪", OpenTool, kTfrmMon},
    {1, L"特色功能", L"", None, L""},
    {2, L"强删文件", L"强行删除顽固文件", OpenTool, kTfrmDelFile},
    {2, L"专杀生成", L"可以通过简单的配置，生成病毒专杀程序", OpenTool, kTFrmKillerSet},
    {2, L"专杀加载", L"加载别人生成的专杀", OpenTool, kTfrmVKiller},
    {2, L"远程协助", L"请求工程师远程协助您，功能尚在开发中", RemoteHelp, L""},
    {1, L"帮助", L"帮助", None, L""},
    {2, L"更新", L"检查是否有更新，并升级到最新版本", OpenTool, kTfrmUpdate},
    {2, L"帮助", L"帮助", HelpLink, L""},
    {2, L"关于", L"关于", OpenTool, kTAboutBox},
};

} // namespace

std::span<const ToolNode> ToolTree() {
    return kTree;
}

std::wstring_view DescriptionOf(std::wstring_view text) {
    for (const auto& node : kTree)
        if (node.text == text && !node.description.empty())
            return node.description;
    return {};
}

const ToolNode* ToolByText(std::wstring_view text) {
    for (const auto& node : kTree)
        if (node.level == 2 && node.text == text)
            return &node;
    return nullptr;
}

} // namespace tarvik::app
