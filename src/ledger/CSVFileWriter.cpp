#include "CSVFileWriter.h"

#include <QFileInfo>
#include <QSaveFile>

#include <fcntl.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

CSVFileWriter::CSVFileWriter(QString path)
    : m_path(std::move(path))
{ }

QString CSVFileWriter::write(const Producer &produce) const
{
    // The export would be renamed over it: a device or a pipe would become a plain file.
    const QFileInfo target(m_path);
    if (target.exists() && !target.isFile())
        return QStringLiteral("Not a regular file");
    QSaveFile file(m_path);
    // Unbuffered, so that every piece reaches the file system and a refusal (a full disk) is seen at its
    // write: the last piece left in Qt's buffer would be written by the commit, which does not notice it
    // failing and would put a cut-off file in place of the old one.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return file.errorString();
    // The pieces are written on a thread of their own while the next ones are made: the disk and the making
    // take about as long each. A few wait at the most; the first write refused stops the making.
    std::mutex mutex;
    std::condition_variable turned;
    std::deque<std::string> waiting;
    bool made = false;
    bool refused = false;
    std::thread writer([&] {
        constexpr size_t startEvery = 8 * 1024 * 1024;
        size_t written = 0;
        size_t started = 0;
        for (;;) {
            std::unique_lock lock(mutex);
            turned.wait(lock, [&] { return !waiting.empty() || made; });
            if (waiting.empty())
                return;
            const std::string piece = std::move(waiting.front());
            waiting.pop_front();
            lock.unlock();
            turned.notify_all();
            // The file system is asked to start writing what it holds now and then, so that the commit's
            // wait for the disk at the end is short.
            written += piece.size();
            if (written - started >= startEvery) {
                sync_file_range(file.handle(), 0, 0, SYNC_FILE_RANGE_WRITE);
                started = written;
            }
            // A write cut short is tried again for the rest, which then fails with the reason.
            for (size_t done = 0; done < piece.size();) {
                const qint64 wrote = file.write(piece.data() + done, qint64(piece.size() - done));
                if (wrote <= 0) {
                    lock.lock();
                    refused = true;
                    lock.unlock();
                    turned.notify_all();
                    return;
                }
                done += size_t(wrote);
            }
        }
    });
    const bool handedOver = produce([&](QByteArrayView bytes) {
        std::unique_lock lock(mutex);
        turned.wait(lock, [&] { return waiting.size() < 4 || refused; });
        if (refused)
            return false;
        waiting.emplace_back(bytes.data(), size_t(bytes.size()));
        lock.unlock();
        turned.notify_all();
        return true;
    });
    {
        const std::lock_guard lock(mutex);
        made = true;
    }
    turned.notify_all();
    writer.join();
    if (!handedOver || refused) {
        const QString error = file.errorString();
        file.cancelWriting();
        return error;
    }
    if (!file.commit())
        return file.errorString();
    return {};
}
