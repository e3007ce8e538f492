#pragma once

#include "storage/sync/sync_engine.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QThread;

namespace aurvane {

class SettingsStore;

// 云同步: where the novel syncs to (a WebDAV address with user, app password and remote folder, or a
// local folder), "测试连接" and "保存". The password goes to the system's key store; where there is
// none it is kept for this run only, never written down. A plain-HTTP address asks for consent once.
// The connection test runs on a thread of its own: the window stays responsive.
class SyncWindow : public QDialog
{
    Q_OBJECT
public:
    SyncWindow(SettingsStore *settings, QWidget *parent = nullptr);
    ~SyncWindow() override;

    // The password of this run when the key store could not keep it (empty otherwise).
    static QString passwordOfThisRun();

    // Where 立即同步 merges another computer's changes: the writing window's step. Without one it only
    // sends, and the merge waits for the next start.
    void setMergeStep(SyncEngine::LocalMergeStep step) { m_mergeStep = std::move(step); }

Q_SIGNALS:
    void tested(bool ok, const QString &message);
    // 立即同步 ended; its outcome is in the state line.
    void synced();

private:
    void testConnection();
    void save();
    void syncNow();
    bool agreeToPlainHttp(const QString &address);

    SettingsStore *m_settings;
    QLineEdit *m_address;
    QLineEdit *m_user;
    QLineEdit *m_password;
    QLineEdit *m_folder;
    QPushButton *m_test;
    QPushButton *m_syncNow;
    QLabel *m_state;
    QThread *m_worker = nullptr;
    SyncEngine::LocalMergeStep m_mergeStep;
};

} // namespace aurvane
