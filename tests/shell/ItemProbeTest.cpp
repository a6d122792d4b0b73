/*
 * Tests where ItemProbe agrees to listen: it answers on a free path and over a dead socket file,
 * and leaves alone a file, a folder, a link or a socket in use. ProbeAt starts a probe through the
 * environment variable, and askAt connects as a client and gathers the answer up to its "end"
 * line.
 */
#include "ItemProbe.h"
#include "Patience.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

struct ProbeAt {
    explicit ProbeAt(const QString &path)
    {
        qputenv("PENNYLOFT_ITEM_PROBE", QFile::encodeName(path));
        probe = ItemProbe::fromEnvironment();
        // Set only while fromEnvironment() reads it, so nothing later in the process finds the
        // path.
        qunsetenv("PENNYLOFT_ITEM_PROBE");
    }
    std::unique_ptr<ItemProbe> probe;
};

// What the probe answers at the path, or nothing when no one there answers it.
QByteArray askAt(const QString &path)
{
    QLocalSocket socket;
    socket.connectToServer(path);
    // A dead socket or a plain file refuses the connection, which gives the empty answer the tests
    // look for.
    if (!socket.waitForConnected(patientMs))
        return {};
    QByteArray answer;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            answer += socket.readAll();
            return answer.endsWith("end\n") || socket.state() == QLocalSocket::UnconnectedState;
        },
        patientMs));
    // Picks up bytes that came in together with the disconnect.
    return answer + socket.readAll();
}

// A socket as a run that was killed leaves it: bound, then closed without being removed.
void leaveSocketAt(const QString &path)
{
    const int descriptor = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(descriptor, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    // Strictly less, which leaves room for the closing zero that the zeroed address already holds.
    ASSERT_LT(size_t(name.size()), sizeof(address.sun_path));
    std::copy(name.begin(), name.end(), address.sun_path);
    // Binding creates the file, and closing the descriptor does not remove it; with no listener
    // left, connecting is refused.
    ASSERT_EQ(::bind(descriptor, reinterpret_cast<sockaddr *>(&address), sizeof(address)), 0);
    ::close(descriptor);
}

bool isSocket(const QString &path)
{
    struct stat status {
    };
    // lstat looks at the path itself, so a link to a socket does not count as one.
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 && S_ISSOCK(status.st_mode);
}

TEST(ItemProbe, ListensOnAFreePathAndOnASocketAnEarlierRunLeft)
{
    QTemporaryDir dir;
    const QString free = dir.filePath(u"free"_qs);
    const QString left = dir.filePath(u"left"_qs);
    leaveSocketAt(left);
    ASSERT_TRUE(isSocket(left));
    ASSERT_TRUE(askAt(left).isEmpty());

    for (const QString &path : { free, left }) {
        ProbeAt probe(path);
        EXPECT_EQ(askAt(path), "end\n") << path.toStdString();
    }
}

TEST(ItemProbe, LeavesAloneWhatIsNotASocketItMayReplace)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(u"notes.txt"_qs);
    const QByteArray kept = "A file of the user's that the variable happens to name.\n";
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(kept);
    }
    const QString folder = dir.filePath(u"folder"_qs);
    ASSERT_TRUE(QDir(dir.path()).mkdir(u"folder"_qs));
    const QString link = dir.filePath(u"link"_qs);
    ASSERT_TRUE(QFile::link(file, link));
    const QString live = dir.filePath(u"live"_qs);
    QLocalServer other;
    ASSERT_TRUE(other.listen(live));

    for (const QString &path : { file, folder, link }) {
        ProbeAt probe(path);
        EXPECT_TRUE(askAt(path).isEmpty()) << path.toStdString();
    }
    // The unchanged text shows that neither the file's own path nor the link to it led to a
    // overwrite.
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), kept);
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_TRUE(QFileInfo(folder).isDir());

    // A socket someone listens on stays theirs.
    ProbeAt probe(live);
    QLocalSocket socket;
    socket.connectToServer(live);
    ASSERT_TRUE(socket.waitForConnected(patientMs));
    // Connecting alone does not tell who answered; had the probe replaced the socket, `other`
    // would see no connection.
    EXPECT_TRUE(other.waitForNewConnection(patientMs));
}

} // namespace
