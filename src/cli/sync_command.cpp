/*
 * Saves the cloud sync settings or runs one sync, both under the program directory's instance
 * lock. runSync parses the options, takes the lock, opens the companion database and then
 * branches: with --configure it hands over to configure, otherwise it builds a target from the
 * stored settings, closes the database, and runs the engine over a transport. The password is
 * never part of the settings; it travels through the key store, an environment variable or
 * standard input.
 */
#include "cli/command.h"

#include "platform/instance_lock.h"
#include "platform/key_store.h"
#include "platform/program_dir.h"
#include "storage/companion_database.h"
#include "storage/data_paths.h"
#include "storage/settings/settings_store.h"
#include "storage/sync/sync_engine.h"
#include "storage/sync/sync_settings.h"
#include "storage/sync/sync_transport.h"
#include "writer/model/live_count.h"

#include <QCommandLineParser>
#include <QDir>
#include <QSysInfo>
#include <QTextStream>
#include <QUrl>

#include <cstdio>

namespace aurvane::cli {

namespace {

// The key store, then AURVANE_SYNC_PASSWORD, then a line on standard input.
QString syncPassword(const SyncTarget &target)
{
    // A local folder needs no password, and returning here keeps such a sync from waiting on
    // standard input.
    if (target.isLocalFolder())
        return {};
    // A failed read and an empty stored password are treated alike: both fall through to the next
    // source.
    if (const Result<QString> stored = key_store::read(target.keyName()); stored && !stored.value().isEmpty())
        return stored.value();
    // Being set is enough: a variable that is set but empty is returned as it is, and standard
    // input is not read.
    if (qEnvironmentVariableIsSet("AURVANE_SYNC_PASSWORD"))
        return qEnvironmentVariable("AURVANE_SYNC_PASSWORD");
    // Waits for a line, without writing a prompt. At end of input the result is a null string.
    QTextStream in(stdin);
    return in.readLine();
}

// Checks the new target in full before saving, so a refused address leaves the stored settings as
// they were. The password is kept last, once the settings are stored.
int configure(const Invocation &call, CompanionDatabase &companion, const QCommandLineParser &parser,
              const QCommandLineOption &address, const QCommandLineOption &user, const QCommandLineOption &folder,
              const QCommandLineOption &allowHttp)
{
    const QString url = parser.value(address).trimmed();
    SettingChanges changes;
    // The folder is stored as typed, even when empty; the default name is filled in only for the
    // target below.
    changes.set(kSyncAddress, url).set(kSyncUser, parser.value(user)).set(kSyncFolder, parser.value(folder));
    // Consent to plain HTTP is given for one address, and only by asking for it.
    changes.set(kSyncPlainHttpAgreed, parser.isSet(allowHttp) ? url : QString());
    // Built by hand from the options because the settings do not hold these values yet.
    SyncTarget target;
    target.address = url;
    target.user = parser.value(user);
    target.folder = parser.value(folder).isEmpty() ? defaultSyncFolder() : parser.value(folder);
    target.plainHttpAgreed = parser.isSet(allowHttp);
    if (target.isPlainHttp() && !target.plainHttpAgreed)
        return fail(call, QStringLiteral("“%1”没有加密（http），密码会以明文传送；同意时请加上 --allow-http").arg(url));
    // The transport is made only to learn whether the address is usable, hence the empty password;
    // the object itself is dropped.
    if (const Result<std::shared_ptr<SyncTransport>> usable = makeTransport(target, QString()); !usable)
        return fail(call, usable.message());
    if (const Result<> saved = companion.settings().apply(changes); !saved)
        return fail(call, saved.message());
    call.out << QStringLiteral("已保存云同步设置：%1 %2\n").arg(url, target.folder);
    if (!target.isLocalFolder() && qEnvironmentVariableIsSet("AURVANE_SYNC_PASSWORD")) {
        // A failure here changes only the printed line. The settings are already saved, so the
        // command still ends with Done.
        const Result<> kept = key_store::write(target.keyName(), qEnvironmentVariable("AURVANE_SYNC_PASSWORD"));
        call.out << (kept ? QStringLiteral("密码已存入系统密钥库\n")
                          : QStringLiteral("没有系统密钥库：每次同步时再提供密码\n"));
    }
    return Done;
}

} // namespace

// aurvane sync --configure URL --user USER [--folder F] [--allow-http]: saves where the novel syncs to.
// aurvane sync: one sync (pull, merge, push), one line per thing it did. Both write, so neither runs
// while the program has this program folder open.
int runSync(const Invocation &call)
{
    QCommandLineParser parser;
    const QCommandLineOption address(QStringLiteral("configure"), QStringLiteral("WebDAV 地址或本地文件夹"),
                                     QStringLiteral("URL"));
    const QCommandLineOption user(QStringLiteral("user"), QStringLiteral("用户名"), QStringLiteral("USER"));
    const QCommandLineOption folder(QStringLiteral("folder"), QStringLiteral("服务器上的文件夹"), QStringLiteral("F"));
    const QCommandLineOption allowHttp(QStringLiteral("allow-http"), QStringLiteral("同意通过未加密的 http 传送密码"));
    parser.addOptions({address, user, folder, allowHttp});
    if (!parseArguments(parser, call))
        return Failed;
    if (!parser.positionalArguments().isEmpty())
        return fail(call, QStringLiteral("用法：aurvane sync [--configure 地址 --user 用户名 [--folder 文件夹]]"));

    // Taken before the database is opened and declared at function level, so the lock object
    // outlives the database, the transport and the engine.
    InstanceLock lock;
    switch (lock.acquire(programDir())) {
    case InstanceLock::Outcome::HeldByOther:
        return fail(call, QStringLiteral("Aurvane 正在使用这个程序目录（%1），请先关闭它再同步；没有改动任何文件")
                              .arg(QDir::toNativeSeparators(programDir())));
    case InstanceLock::Outcome::Unavailable:
        return fail(call, QStringLiteral("无法在程序目录“%1”建立锁文件").arg(QDir::toNativeSeparators(programDir())));
    case InstanceLock::Outcome::Acquired:
        break;
    }

    CompanionDatabase companion;
    if (!companion.open(paths::companionDatabase()))
        return fail(call, companion.takeMessage());
    // Without --configure the other three options are accepted but not used: the sync runs with
    // the stored settings.
    if (parser.isSet(address))
        return configure(call, companion, parser, address, user, folder, allowHttp);

    // The target must be built before close(), since it is read from the open settings. The
    // database is then closed before the engine starts.
    const SyncTarget target = SyncTarget::fromSettings(companion.settings());
    companion.close();
    if (!target.isConfigured())
        return fail(call, QStringLiteral("还没有设置云同步：aurvane sync --configure 地址 --user 用户名"));
    // The password is looked up only after the target proved to be configured, so nobody is asked
    // for one in vain. The lock is held while standard input is awaited.
    const Result<std::shared_ptr<SyncTransport>> transport = makeTransport(target, syncPassword(target));
    if (!transport)
        return fail(call, transport.message());
    // The engine gets a bare pointer, so the transport result must outlive it; being declared
    // earlier, it is destroyed later.
    SyncEngine engine(transport.value().get(), QSysInfo::machineHostName());
    // The same counting function that the list command uses for its character column.
    engine.setCharacterCounter(liveCount);
    const Result<SyncReport> report = engine.run();
    if (!report)
        return fail(call, report.message());
    for (const QString &line : report.value().lines())
        call.out << line << u'\n';
    return Done;
}

} // namespace aurvane::cli
