#pragma once

// Fetching files over HTTP into a folder, with progress, and an abort that may come from
// another thread; and the private folders that update runs download into.

#include <QCoreApplication>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>

namespace korva {

class TLmDownloader {
    Q_DECLARE_TR_FUNCTIONS(TLmDownloader)

public:
    enum class State { Idle = 0, Busy = 1, Done = 2, Failed = 3, Aborted = 4 };

    virtual ~TLmDownloader() = default;

    QStringList Urls;
    QString TargetDir;
    State GetState() const { return m_state; }
    int ReplyCode() const { return m_replyCode; }
    QString ReplyText() const { return m_replyText; }

    std::function<void(TLmDownloader*)> OnBegin;
    std::function<void(TLmDownloader*)> OnEnd;
    std::function<void(TLmDownloader*, const QString& file, qint64 done, qint64 total)> OnProgress;

    // Fetches every URL into TargetDir (created when missing); never raises: a failure leaves
    // state Failed and the reply (-1, message). Every file is created anew, never through a
    // symbolic link: a name that already exists in TargetDir fails the run.
    void Run();
    // Thread-safe: the transfer in progress is cut off.
    void Abort() { m_state = State::Aborted; }
    void Reset();

protected:
    virtual void Fetch() = 0;
    bool Aborted() const { return m_state == State::Aborted; }

private:
    std::atomic<State> m_state{State::Idle};
    int m_replyCode = -1;
    QString m_replyText;
};

class TLmHTTPDownloader : public TLmDownloader {
    Q_DECLARE_TR_FUNCTIONS(TLmHTTPDownloader)

protected:
    // Only http:// and https:// addresses are fetched; anything else is an error.
    void Fetch() override;
};

// The folder under which update runs make their own: "korva" in the user's cache folder.
QString DefaultDownloadParent();

// Makes a fresh folder that only this user can enter (mode 0700) under parent, which is created
// when missing, and returns its path. Raises when parent or a folder above it belongs to another
// user or can be changed by other users (unless it is sticky, like the temporary folder): such a
// folder could swap what is downloaded into it.
QString MakePrivateFolder(const QString& parent);

} // namespace korva
