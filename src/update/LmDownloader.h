#pragma once

// Fetching files over HTTP into a folder, with progress, and an abort that may come from
// another thread.

#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>

namespace korva {

class TLmDownloader {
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
    // state Failed and the reply (-1, message).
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
protected:
    // Only http:// and https:// addresses are fetched; anything else is an error.
    void Fetch() override;
};

} // namespace korva
