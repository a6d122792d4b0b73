/*
 * Checks what each permission kind says about itself and how the permission centre answers for it
 * on Linux. A request first needs a usage description if its kind calls for one; without it the
 * answer is denied and an error is logged. Folder requests are then settled by listing the folder,
 * while the other kinds answer unknown. Answers come as futures, which a helper turns into plain
 * values, and a scoped message handler collects the log. The list of all kinds is shared by
 * several tests, which depend on its order.
 */
#include "PermissionCenter.h"
#include "AppDefinition.h"
#include "OnboardingFlow.h"
#include "Patience.h"
#include "QtPrinters.h"

#include <QDir>
#include <QFutureWatcher>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using Case = PermissionKind::Case;

// Gives the test a plain status and runs the event loop while the future is pending.
PermissionStatus awaited(const QFuture<PermissionStatus> &future)
{
    QFutureWatcher<PermissionStatus> watcher;
    // The spy is connected before the future is set, so a finish right after that is not missed.
    QSignalSpy finished(&watcher, &QFutureWatcherBase::finished);
    watcher.setFuture(future);
    // A future that is already finished needs no wait and gives its result directly.
    if (!future.isFinished()) {
        EXPECT_TRUE(finished.wait(patientMs));
    }
    return future.result();
}

// The log lines written while it lives.
class LogCapture
{
public:
    // Lines from an earlier capture are dropped, so each test counts only its own.
    LogCapture()
    {
        s_lines.clear();
        // Qt takes a plain function pointer here, so the lambda cannot capture and must write to a
        // static list. While it is installed, messages are collected and not printed.
        m_previous = qInstallMessageHandler(
            [](QtMsgType type, const QMessageLogContext &context, const QString &text) {
                s_lines << Line { type, QString::fromUtf8(context.category), text };
            });
    }
    // Puts the former handler back, also when a failed assertion leaves the test early.
    ~LogCapture() { qInstallMessageHandler(m_previous); }

    struct Line {
        QtMsgType type;
        QString category;
        QString text;
    };
    // Shared by all captures, so two alive at once would mix their lines.
    static inline QList<Line> s_lines;

private:
    QtMessageHandler m_previous;
};

// The order matters: titles and keys are compared by position, and the three folders must stay
// last because a later test takes the first eight kinds as those without a folder.
const QList<PermissionKind> allKinds { PermissionKind::automation(QStringLiteral("com.example.target")),
    Case::accessibility, Case::screenRecording, Case::fullDiskAccess, Case::inputMonitoring,
    Case::notifications, Case::microphone, Case::camera, Case::downloadsFolder, Case::desktopFolder,
    Case::documentsFolder };

TEST(PermissionKindTest, TitlesKeysAndIdentities)
{
    const QStringList titles { QStringLiteral("Automation"), QStringLiteral("Accessibility"),
        QStringLiteral("Screen Recording"), QStringLiteral("Full Disk Access"),
        QStringLiteral("Input Monitoring"), QStringLiteral("Notifications"), QStringLiteral("Microphone"),
        QStringLiteral("Camera"), QStringLiteral("Downloads Folder"), QStringLiteral("Desktop Folder"),
        QStringLiteral("Documents Folder") };
    // In the order of the list of kinds. An empty entry means that the kind can be requested
    // without a usage description.
    const QList<std::optional<QString>> keys { QStringLiteral("NSAppleEventsUsageDescription"), std::nullopt,
        std::nullopt, std::nullopt, std::nullopt, std::nullopt,
        QStringLiteral("NSMicrophoneUsageDescription"), QStringLiteral("NSCameraUsageDescription"),
        QStringLiteral("NSDownloadsFolderUsageDescription"),
        QStringLiteral("NSDesktopFolderUsageDescription"),
        QStringLiteral("NSDocumentsFolderUsageDescription") };
    // A set drops duplicates, so its final size equals the number of kinds only if no two
    // descriptions are the same.
    QSet<QString> descriptions;
    for (qsizetype i = 0; i < allKinds.size(); ++i) {
        const PermissionKind &kind = allKinds.at(i);
        EXPECT_EQ(kind.title(), titles.at(i));
        EXPECT_EQ(kind.requirement().usageDescriptionKey, keys.at(i)) << kind.title().toStdString();
        // No desktop page to open on Linux.
        EXPECT_FALSE(kind.settingsURL().has_value());
        descriptions << kind.description();
    }
    EXPECT_EQ(descriptions.size(), allKinds.size());

    // The target tells two automation kinds apart, but not their title.
    const PermissionKind mail = PermissionKind::automation(QStringLiteral("org.mail"));
    const PermissionKind music = PermissionKind::automation(QStringLiteral("org.music"));
    EXPECT_NE(mail, music);
    EXPECT_NE(mail.description(), music.description());
    EXPECT_EQ(mail.title(), music.title());
    EXPECT_EQ(PermissionKind(Case::camera), PermissionKind(Case::camera));
}

struct UsageCase {
    const char *name;
    PermissionKind kind;
    QVariantMap info;
    // The key expected to be reported, or empty when nothing is missing.
    std::optional<QString> missing;
};

class MissingUsageDescription : public testing::TestWithParam<UsageCase>
{
};

TEST_P(MissingUsageDescription, NamesTheKeyOnlyWhenItsTextIsMissing)
{
    EXPECT_EQ(
        PermissionCenter::missingUsageDescription(GetParam().kind, GetParam().info), GetParam().missing);
}

const QString microphoneKey = QStringLiteral("NSMicrophoneUsageDescription");

// A text counts only if it is a string with something other than white space in it: blanks and the
// number 42 are reported like an absent key, while spaces around real words do no harm. A text for
// the microphone does not help the camera.
INSTANTIATE_TEST_SUITE_P(Table, MissingUsageDescription,
    testing::Values(UsageCase { "absent", Case::microphone, {}, microphoneKey },
        UsageCase {
            "blank", Case::microphone, { { microphoneKey, QStringLiteral("  \n\t ") } }, microphoneKey },
        UsageCase { "notText", Case::microphone, { { microphoneKey, 42 } }, microphoneKey },
        UsageCase { "given", Case::microphone, { { microphoneKey, QStringLiteral(" To record notes. ") } },
            std::nullopt },
        UsageCase { "otherKindsKeyOnly", Case::camera, { { microphoneKey, QStringLiteral("To record") } },
            QStringLiteral("NSCameraUsageDescription") },
        UsageCase { "noKeyNeeded", Case::accessibility, {}, std::nullopt },
        UsageCase { "automationNeedsOne", PermissionKind::automation(QStringLiteral("org.mail")), {},
            QStringLiteral("NSAppleEventsUsageDescription") }),
    [](const auto &row) { return std::string(row.param.name); });

TEST(PermissionCenterTest, AMissingUsageDescriptionIsLoggedAndDeniedWithoutAsking)
{
    // Must exist before the request, or the line would go to the usual handler.
    LogCapture log;
    // A single space counts as missing, so the answer is denied rather than the unknown that a
    // described microphone gets.
    EXPECT_EQ(awaited(PermissionCenter::request(
                  Case::microphone, QVariantMap { { microphoneKey, QStringLiteral(" ") } })),
        PermissionStatus::denied);
    ASSERT_EQ(LogCapture::s_lines.size(), 1);
    EXPECT_EQ(LogCapture::s_lines.first().type, QtCriticalMsg);
    EXPECT_EQ(LogCapture::s_lines.first().category, QStringLiteral("com.fennic.pennyloft.app"));
    EXPECT_EQ(LogCapture::s_lines.first().text,
        QStringLiteral("Not requesting Microphone: add NSMicrophoneUsageDescription to Info.json"));

    // Without a dictionary the application's own Info.json counts, and it declares no usage descriptions.
    LogCapture::s_lines.clear();
    // This call passes no dictionary, unlike the one above, and is denied by the same rule.
    EXPECT_EQ(awaited(PermissionCenter::request(Case::downloadsFolder)), PermissionStatus::denied);
    ASSERT_EQ(LogCapture::s_lines.size(), 1);
    EXPECT_EQ(LogCapture::s_lines.first().text,
        QStringLiteral(
            "Not requesting Downloads Folder: add NSDownloadsFolderUsageDescription to Info.json"));
}

TEST(PermissionCenterTest, KindsWithoutMeaningHereAnswerUnknownAndNeverLog)
{
    LogCapture log;
    // A status probe needs no usage description, so it answers unknown without a log line even for
    // kinds whose request would be denied.
    for (const PermissionKind &kind : allKinds)
        EXPECT_EQ(awaited(PermissionCenter::status(kind)), PermissionStatus::unknown)
            << kind.title().toStdString();
    // Covers the three of the first eight kinds that need a text. Without these entries their
    // requests would be denied and logged.
    const QVariantMap info { { microphoneKey, QStringLiteral("To record") },
        { QStringLiteral("NSCameraUsageDescription"), QStringLiteral("To film") },
        { QStringLiteral("NSAppleEventsUsageDescription"), QStringLiteral("To automate") } };
    // Leaves out the folders at the end of the list, whose requests look at the disk and can be
    // granted or denied.
    for (const PermissionKind &kind : allKinds.mid(0, 8)) {
        EXPECT_EQ(awaited(PermissionCenter::request(kind, info)), PermissionStatus::unknown)
            << kind.title().toStdString();
        PermissionCenter::openSettings(kind); // nothing to open: harmless
    }
    EXPECT_TRUE(LogCapture::s_lines.isEmpty());
}

TEST(PermissionCenterTest, FolderRequestsListTheFolder)
{
    QTemporaryDir home;
    // Environment variables belong to the whole process, so the old values are kept to be put back
    // for later tests.
    const QByteArray oldHome = qgetenv("HOME");
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", home.path().toUtf8());
    // Moved along with the home folder, so the user's own settings for where these folders are do
    // not decide the outcome.
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral(".config")).toUtf8());
    // Downloads and Documents are created and Desktop is left out, which gives both outcomes in
    // one home.
    ASSERT_TRUE(QDir(home.path()).mkpath(QStringLiteral("Downloads")));
    ASSERT_TRUE(QDir(home.path()).mkpath(QStringLiteral("Documents")));

    // All three folders have their text, so the denial of the Desktop below comes from the missing
    // folder and not from a missing description.
    const QVariantMap info { { QStringLiteral("NSDownloadsFolderUsageDescription"),
                                 QStringLiteral("To import") },
        { QStringLiteral("NSDesktopFolderUsageDescription"), QStringLiteral("To import") },
        { QStringLiteral("NSDocumentsFolderUsageDescription"), QStringLiteral("To import") } };
    EXPECT_EQ(awaited(PermissionCenter::request(Case::downloadsFolder, info)), PermissionStatus::granted);
    EXPECT_EQ(awaited(PermissionCenter::request(Case::documentsFolder, info)), PermissionStatus::granted);
    // No Desktop folder to list.
    EXPECT_EQ(awaited(PermissionCenter::request(Case::desktopFolder, info)), PermissionStatus::denied);
    // A silent probe never lists.
    EXPECT_EQ(awaited(PermissionCenter::status(Case::downloadsFolder)), PermissionStatus::unknown);

    qputenv("HOME", oldHome);
    // qgetenv gives an empty value for an unset variable, so an empty one is removed again instead
    // of being set to nothing.
    if (oldConfig.isEmpty())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", oldConfig);
}

TEST(PermissionCenterTest, ThisApplicationDeclaresNoPermissionsSoOnboardingHasThreeSteps)
{
    // With an empty list the flow adds nothing between the welcome and trying it. Declaring a
    // permission would add a step and fail both checks.
    EXPECT_TRUE(AppDefinition::permissions().isEmpty());
    EXPECT_EQ(OnboardingFlow::steps(AppDefinition::permissions()),
        (QList<OnboardingStep> {
            OnboardingStep::welcome(), OnboardingStep::tryIt(), OnboardingStep::finish() }));
}

} // namespace
