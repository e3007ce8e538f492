/*
 * Edits the sync target, tests it, saves it and starts a sync. testConnection works on the fields
 * as typed, through a worker that answers with the tested signal; save writes the settings and the
 * password; syncNow reads the saved settings, so unsaved edits take no part in it. All three
 * report in the state label. A password the key store does not take is held in a static string
 * that outlives the window, and startSync can still find it there.
 */
#include "writer/sync/sync_window.h"

#include "platform/key_store.h"
#include "storage/settings/settings_store.h"
#include "storage/sync/sync_settings.h"
#include "storage/sync/sync_transport.h"
#include "writer/sync/sync_runner.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>

namespace aurvane {

namespace {
QString &runPassword()
{
    static QString password;
    return password;
}

QLineEdit *field(QWidget *parent, const QString &name, const QString &text)
{
    auto *edit = new QLineEdit(text, parent);
    edit->setObjectName(name);
    return edit;
}
} // namespace

QString SyncWindow::passwordOfThisRun()
{
    return runPassword();
}

SyncWindow::SyncWindow(SettingsStore *settings, QWidget *parent)
    : QDialog(parent)
    , m_settings(settings)
{
    setObjectName(QStringLiteral("云同步"));
    setWindowTitle(QStringLiteral("云同步"));
    setAttribute(Qt::WA_DeleteOnClose);
    m_address = field(this, QStringLiteral("WebDAV地址"), settings->value(kSyncAddress));
    m_address->setPlaceholderText(QStringLiteral("https://dav.jianguoyun.com/dav/ 或本地文件夹"));
    m_user = field(this, QStringLiteral("用户名"), settings->value(kSyncUser));
    // Only a password kept for this run is filled in. One held by the key store is not shown, so
    // an empty field does not mean that none is stored.
    m_password = field(this, QStringLiteral("应用密码"), runPassword());
    m_password->setEchoMode(QLineEdit::Password);
    m_folder = field(this, QStringLiteral("远程文件夹"), settings->value(kSyncFolder));
    m_folder->setPlaceholderText(defaultSyncFolder());
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("WebDAV 地址"), m_address);
    form->addRow(QStringLiteral("用户名"), m_user);
    form->addRow(QStringLiteral("应用密码"), m_password);
    form->addRow(QStringLiteral("远程文件夹"), m_folder);
    m_state = new QLabel(this);
    m_state->setObjectName(QStringLiteral("状态"));
    m_state->setWordWrap(true);
    m_state->setText(syncState());
    auto *buttons = new QDialogButtonBox(this);
    m_test = buttons->addButton(QStringLiteral("测试连接"), QDialogButtonBox::ActionRole);
    m_test->setObjectName(QStringLiteral("测试连接"));
    QPushButton *saveButton = buttons->addButton(QStringLiteral("保存"), QDialogButtonBox::AcceptRole);
    saveButton->setObjectName(QStringLiteral("保存"));
    m_syncNow = buttons->addButton(QStringLiteral("立即同步"), QDialogButtonBox::ActionRole);
    m_syncNow->setObjectName(QStringLiteral("立即同步"));
    // Judged by the saved address, as that is the one syncNow uses; save() updates it.
    m_syncNow->setEnabled(!settings->value(kSyncAddress).isEmpty());
    QPushButton *closeButton = buttons->addButton(QStringLiteral("关闭"), QDialogButtonBox::RejectRole);
    closeButton->setObjectName(QStringLiteral("关闭"));
    connect(m_test, &QPushButton::clicked, this, &SyncWindow::testConnection);
    connect(saveButton, &QPushButton::clicked, this, &SyncWindow::save);
    connect(m_syncNow, &QPushButton::clicked, this, &SyncWindow::syncNow);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_state);
    layout->addWidget(buttons);
    // The test button is enabled again only here, so the worker has to report on success and on
    // failure alike.
    connect(this, &SyncWindow::tested, this, [this](bool, const QString &message) {
        m_state->setText(message);
        m_test->setEnabled(true);
    });
}

// A test still under way finishes on its own thread and reports back only through a guarded pointer.
SyncWindow::~SyncWindow() = default;

bool SyncWindow::agreeToPlainHttp(const QString &address)
{
    // Consent holds for one exact address: a changed one asks again, and agreeing to it replaces
    // the address remembered before.
    if (m_settings->value(kSyncPlainHttpAgreed) == address)
        return true;
    const auto answer = QMessageBox::question(
        this, QStringLiteral("云同步"),
        QStringLiteral("“%1”没有加密（http）：用户名、密码和小说内容都会以明文在网上传送。\n仍然使用这个地址吗？").arg(address),
        QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel);
    if (answer != QMessageBox::Ok)
        return false;
    // A consent that cannot be stored counts as not given.
    return m_settings->set(kSyncPlainHttpAgreed, address).ok();
}

void SyncWindow::testConnection()
{
    SyncTarget target;
    target.address = m_address->text().trimmed();
    target.user = m_user->text();
    // An empty field stands for the default folder in the target, while save() stores the setting
    // as empty.
    target.folder = m_folder->text().isEmpty() ? defaultSyncFolder() : m_folder->text();
    if (target.isPlainHttp() && !agreeToPlainHttp(target.address))
        return;
    // A plain-HTTP address without consent has returned above, so from here on it is either agreed
    // to or needs no consent.
    target.plainHttpAgreed = true;
    m_test->setEnabled(false);
    m_state->setText(QStringLiteral("正在连接…"));
    const QString password = m_password->text();
    QPointer<SyncWindow> self(this);
    // The transport lives and dies on the worker thread, where its blocking calls belong.
    m_worker = QThread::create([self, target, password] {
        bool ok = false;
        QString message;
        const Result<std::shared_ptr<SyncTransport>> transport = makeTransport(target, password);
        if (!transport) {
            message = transport.message();
        } else {
            const TransportResult<RemoteFile> head = transport.value()->get(QStringLiteral("head.json"));
            // A missing head.json still proves the connection: the server answered, and only the
            // file is absent.
            ok = head.ok() || head.error().kind == TransportError::NotFound;
            message = ok ? QStringLiteral("连接成功") : head.error().message;
        }
        // Posted to the application's thread, where the window is destroyed too, so it cannot
        // vanish between the check and the emit.
        QMetaObject::invokeMethod(qApp, [self, ok, message] {
            if (self)
                Q_EMIT self->tested(ok, message);
        }, Qt::QueuedConnection);
    });
    connect(m_worker, &QThread::finished, m_worker, &QObject::deleteLater);
    // Clears the pointer to a thread object about to delete itself; with the window as context,
    // this link goes when the window does.
    connect(m_worker, &QThread::finished, this, [this] { m_worker = nullptr; });
    m_worker->start();
}

void SyncWindow::save()
{
    const QString address = m_address->text().trimmed();
    SyncTarget target;
    target.address = address;
    target.user = m_user->text();
    target.folder = m_folder->text().isEmpty() ? defaultSyncFolder() : m_folder->text();
    if (target.isPlainHttp() && !agreeToPlainHttp(address))
        return;
    target.plainHttpAgreed = true;
    if (!address.isEmpty()) {
        // Built only to learn whether the target is usable, then dropped, so no password is
        // needed. An empty address skips the check and is saved as it is, which leaves 立即同步
        // disabled.
        if (const Result<std::shared_ptr<SyncTransport>> usable = makeTransport(target, QString()); !usable) {
            m_state->setText(usable.message());
            return;
        }
    }
    SettingChanges changes;
    changes.set(kSyncAddress, address).set(kSyncUser, m_user->text()).set(kSyncFolder, m_folder->text());
    // The settings go first: if they cannot be saved, the password is left as it was.
    if (const Result<> saved = m_settings->apply(changes); !saved) {
        m_state->setText(saved.message());
        return;
    }
    QString note = QStringLiteral("已保存");
    // An empty field leaves a stored password alone, since the field does not show one that the
    // key store holds.
    if (!target.isLocalFolder() && !m_password->text().isEmpty()) {
        // An older password of this run is dropped first, so passwordOfThisRun() is empty once the
        // key store has the new one.
        runPassword().clear();
        if (const Result<> kept = key_store::write(target.keyName(), m_password->text()); !kept) {
            // No key store here: the password serves this run and is asked for again next time.
            runPassword() = m_password->text();
            note = QStringLiteral("已保存。这台电脑没有系统密钥库：密码只在本次运行中使用，不会写入磁盘");
        }
    }
    m_state->setText(note);
    m_syncNow->setEnabled(!address.isEmpty());
}

void SyncWindow::syncNow()
{
    // With the writing window's merge step another computer's changes come in now; without it the
    // novel only goes up and the merge waits for the next start.
    m_syncNow->setEnabled(false);
    m_state->setText(QStringLiteral("同步中…"));
    const SyncEngine::Mode mode = m_mergeStep ? SyncEngine::Mode::Live : SyncEngine::Mode::PushOnly;
    // The window is the context, so closing it drops this callback but not the sync. With no
    // password the callback runs inside this call and replaces the text set above.
    startSync(SyncTarget::fromSettings(*m_settings), mode, this, [this](const SyncOutcome &outcome) {
        m_syncNow->setEnabled(true);
        m_state->setText(outcome ? syncOutcomeText(*outcome) : QStringLiteral("未同步：没有密码（请在上面输入应用密码并保存）"));
        // Emitted after a failed sync and after one that never ran, too.
        Q_EMIT synced();
    }, m_mergeStep);
}

} // namespace aurvane
