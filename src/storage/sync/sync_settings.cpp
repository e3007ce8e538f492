/*
 * Reads from the settings where to sync and builds the matching transport. fromSettings() fills a
 * SyncTarget, and makeTransport() checks it step by step, choosing a local folder for a file URL
 * or an absolute path and WebDAV for http and https. The password is not part of the target; the
 * caller passes it separately.
 */
#include "storage/sync/sync_settings.h"

#include "platform/net_module.h"
#include "platform/program_dir.h"
#include "storage/settings/settings_store.h"
#include "storage/sync/local_folder_transport.h"
#include "storage/sync/webdav_transport.h"

#include <QDir>
#include <QFileInfo>

namespace aurvane {

QString defaultSyncFolder()
{
    // cleanPath drops a trailing slash, with which fileName() would be empty: /opt/Novel/ gives
    // Novel, hence /Aurvane/Novel/.
    return QStringLiteral("/Aurvane/%1/").arg(QFileInfo(QDir::cleanPath(programDir())).fileName());
}

SyncTarget SyncTarget::fromSettings(SettingsStore &settings)
{
    SyncTarget target;
    target.address = settings.value(kSyncAddress).trimmed();
    target.user = settings.value(kSyncUser);
    target.folder = settings.value(kSyncFolder);
    if (target.folder.isEmpty())
        target.folder = defaultSyncFolder();
    // Consent is stored as the address itself, so changing the address withdraws it. The empty
    // check keeps two unset values from matching as consent.
    target.plainHttpAgreed = !target.address.isEmpty() && settings.value(kSyncPlainHttpAgreed) == target.address;
    return target;
}

bool SyncTarget::isLocalFolder() const
{
    const QUrl url(address);
    return url.scheme() == QLatin1String("file") || QDir::isAbsolutePath(address);
}

bool SyncTarget::isPlainHttp() const
{
    return QUrl(address).scheme() == QLatin1String("http");
}

QString SyncTarget::keyName() const
{
    // Changing the user or the address selects another key.
    return user + u'@' + address;
}

Result<std::shared_ptr<SyncTransport>> makeTransport(const SyncTarget &target, const QString &password,
                                                     int firstDelayMs)
{
    using Made = Result<std::shared_ptr<SyncTransport>>;
    if (!target.isConfigured())
        return Made::failure(QStringLiteral("还没有设置云同步（WebDAV 地址或同步文件夹）"));
    if (target.isLocalFolder()) {
        const QUrl url(target.address);
        const QString root = url.isLocalFile() ? url.toLocalFile() : target.address;
        QString folder = target.folder;
        // QDir::filePath returns an absolute path unchanged, which would lose the root: /mnt/usb
        // with /Aurvane/Novel/ has to become /mnt/usb/Aurvane/Novel/.
        while (folder.startsWith(u'/'))
            folder.remove(0, 1);
        return std::shared_ptr<SyncTransport>(std::make_shared<LocalFolderTransport>(QDir(root).filePath(folder)));
    }
    const QUrl url(target.address, QUrl::StrictMode);
    if (!url.isValid() || (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http"))
        || url.host().isEmpty())
        return Made::failure(QStringLiteral("“%1”不是 WebDAV 地址（应以 https:// 开头）").arg(target.address));
    if (target.isPlainHttp() && !target.plainHttpAgreed)
        return Made::failure(QStringLiteral("“%1”没有加密（http），密码会以明文传送；请先同意使用这个地址").arg(target.address));
    // The network comes from its module, loaded with the first WebDAV sync.
    static const Result<ModuleFunction> create = netModuleFunction(kCreateWebDavTransport);
    if (!create)
        return Made::failure(create.message());
    // The module hands back a raw pointer, and the shared_ptr takes over deleting it.
    return std::shared_ptr<SyncTransport>(create.value().as<CreateWebDavTransport>()(
        url, target.folder, target.user, password, firstDelayMs));
}

} // namespace aurvane
