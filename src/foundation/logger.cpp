#include "foundation/logger.h"

#include <QDir>
#include <QFileInfo>

#include <spdlog/async.h>
#include <spdlog/sinks/rotating_file_sink.h>
#include <spdlog/spdlog.h>

#include <memory>

namespace {

constexpr size_t kMaxFileSize = 5242880;
constexpr size_t kRotatedFiles = 3;
constexpr size_t kQueueSize = 8192;

QString& LogPath()
{
    static QString path;
    return path;
}

std::shared_ptr<spdlog::logger> CreateLogger()
{
    spdlog::init_thread_pool(kQueueSize, 1);
    auto logger = spdlog::rotating_logger_mt<spdlog::async_factory>(
        "app", LogPath().toLocal8Bit().toStdString(), kMaxFileSize, kRotatedFiles);
    logger->set_pattern("[%Y/%m/%d %H:%M:%S.%e]  %v", spdlog::pattern_time_type::local);
    logger->set_level(spdlog::level::debug);
    logger->flush_on(spdlog::level::debug);
    logger->info("{} \"{}\"", kLogOpened, LogPath().toStdString());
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
            spdlog::shutdown();
    } catch (...) {
        // A logger that fails keeps the program running; the record is lost.
    }
}

void shutdownLogger()
{
    qInstallMessageHandler(nullptr);
    try {
        spdlog::shutdown();
    } catch (...) {
    }
}
