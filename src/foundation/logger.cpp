#include "foundation/logger.h"

#include <QDir>
#include <QFileInfo>

#include <spdlog/details/log_msg_buffer.h>
#include <spdlog/sinks/rotating_file_sink.h>
#include <spdlog/spdlog.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

namespace {

constexpr size_t kMaxFileSize = 5242880;
constexpr size_t kRotatedFiles = 3;
constexpr size_t kQueueSize = 8192;

QString& LogPath()
{
    static QString path;
    return path;
}

// Records go through a bounded queue to one worker thread that writes and
// flushes them, so no caller waits for the disk; a full queue makes the caller
// wait for room. The library's own asynchronous logger does the same but its
// worker wakes every 10 s, idle or not: this one sleeps until a record comes.
class QueuedLogger final : public spdlog::logger
{
public:
    QueuedLogger(std::string name, spdlog::sink_ptr sink)
        : spdlog::logger(std::move(name), std::move(sink))
    {
        m_worker = std::thread([this] { WriteQueued(); });
    }
    ~QueuedLogger() override { Stop(); }

    // Writes what is queued and ends the worker; records after it are dropped.
    void Stop()
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_stopping = true;
        }
        m_filled.notify_one();
        if (m_worker.joinable())
            m_worker.join();
    }

protected:
    void sink_it_(const spdlog::details::log_msg& msg) override
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_room.wait(lock, [this] { return m_records.size() < kQueueSize || m_stopping; });
        if (m_stopping)
            return;
        m_records.emplace_back(msg);
        m_filled.notify_one();
    }
    // Every record is flushed as it is written.
    void flush_() override { }

private:
    void WriteQueued()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            m_filled.wait(lock, [this] { return !m_records.empty() || m_stopping; });
            if (m_records.empty())
                return;
            const spdlog::details::log_msg_buffer record = std::move(m_records.front());
            m_records.pop_front();
            m_room.notify_one();
            lock.unlock();
            Write(record);
            lock.lock();
        }
    }

    void Write(const spdlog::details::log_msg& record)
    {
        try {
            for (const spdlog::sink_ptr& sink : sinks_) {
                if (sink->should_log(record.level))
                    sink->log(record);
            }
            if (should_flush_(record)) {
                for (const spdlog::sink_ptr& sink : sinks_)
                    sink->flush();
            }
        } catch (const std::exception& ex) {
            err_handler_(ex.what());
        } catch (...) {
            err_handler_("unknown exception while writing the log");
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_filled;
    std::condition_variable m_room;
    std::deque<spdlog::details::log_msg_buffer> m_records;
    bool m_stopping = false;
    std::thread m_worker;
};

// The queued logger once it is made, for stopping it.
std::atomic<QueuedLogger*>& MadeLogger()
{
    static std::atomic<QueuedLogger*> made{nullptr};
    return made;
}

std::shared_ptr<spdlog::logger> CreateLogger()
{
    // Only the worker writes to the file.
    auto sink = std::make_shared<spdlog::sinks::rotating_file_sink_st>(LogPath().toLocal8Bit().toStdString(),
                                                                       kMaxFileSize, kRotatedFiles);
    auto logger = std::make_shared<QueuedLogger>("app", std::move(sink));
    logger->set_pattern("[%Y/%m/%d %H:%M:%S.%e]  %v", spdlog::pattern_time_type::local);
    logger->set_level(spdlog::level::debug);
    logger->flush_on(spdlog::level::debug);
    logger->info("{} \"{}\"", kLogOpened, LogPath().toStdString());
    MadeLogger() = logger.get();
    return logger;
}

std::shared_ptr<spdlog::logger> FallbackLogger(const std::string& why)
{
    auto fallback = spdlog::default_logger();
    fallback->error("{} {}", kLogInitFailed, why);
    return fallback;
}

std::shared_ptr<spdlog::logger> InitLoggerOnce()
{
    // Without a private folder for it the log goes to standard output.
    if (LogPath().isEmpty())
        return FallbackLogger("Failed opening the log file: no private folder for it");
    // The library would make a missing folder itself; the log goes only where
    // start-up prepared one, else to standard output.
    if (!QFileInfo(LogPath()).absoluteDir().exists())
        return FallbackLogger("Failed opening file " + LogPath().toStdString() + " for writing: no such folder");
    try {
        return CreateLogger();
    } catch (const spdlog::spdlog_ex& ex) {
        return FallbackLogger(ex.what());
    }
}

std::shared_ptr<spdlog::logger>& Logger()
{
    static std::shared_ptr<spdlog::logger> logger = InitLoggerOnce();
    return logger;
}

// Writes what is queued; a logger that was never made is left unmade.
void StopLogger()
{
    if (QueuedLogger* queued = MadeLogger())
        queued->Stop();
}

} // namespace

void initLogger(const QString& path)
{
    LogPath() = path;
    qInstallMessageHandler(msgHandler);
}

// Runs inside Qt's message functions: nothing may escape from here.
void msgHandler(QtMsgType type, const QMessageLogContext& context, const QString& msg)
{
    Q_UNUSED(context)
    try {
        const std::string text = msg.toStdString();
        if (type == QtDebugMsg)
            Logger()->info("{}", text);
        else
            Logger()->critical("{}", text);
        // Qt ends the process next: the queue must reach the file first.
        if (type == QtFatalMsg)
            StopLogger();
    } catch (...) {
        // A logger that fails keeps the program running; the record is lost.
    }
}

void shutdownLogger()
{
    qInstallMessageHandler(nullptr);
    try {
        StopLogger();
        spdlog::shutdown();
    } catch (...) {
    }
}
