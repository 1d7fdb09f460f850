// Against a real CUPS scheduler: a private cupsd on a socket of a temporary folder, with one raw
// queue whose backend writes each job into a file. The printer list, the status (idle, then
// paused), an unknown name, and a print whose job file is read back; queues that reject jobs or
// carry only warnings and reports.
#include "output/modEnumPrinters.h"
#include "output/modPrint.h"
#include "output/modPrinterStatus.h"
#include "platform/printing/Printer.h"
#include "tests/output/PrintFixture.h"
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTest>
#include <cstring>
#include <cups/cups.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Path of the scheduler binary; SetUp skips every test of these fixtures when no executable file
// is there.
constexpr const char* kCupsd = "/usr/sbin/cupsd";
// Name of the queue that printers.conf makes the default printer; the tests expect it as the only
// printer listed and as the current printer.
constexpr const char* kQueue = "kvtest";

// Builds a complete private scheduler for each test in a temporary folder: its config files, spool
// and log folders, a file-writing backend and a socket, then starts cupsd and waits until the
// socket answers before the test body runs.
class CupsSchedulerTest : public kvtest::PrintFixture {
protected:
    // The order is required: every config file must be written and CUPS_SERVER set before cupsd
    // starts. extraQueues must already hold its text here, which is why a derived fixture sets it
    // in its constructor.
    void SetUp() override {
        PrintFixture::SetUp();
        // GTEST_SKIP inside SetUp skips the test body; TearDown still runs, finds cupsd not
        // running and only tidies the base fixture.
        if (!QFileInfo(kCupsd).isExecutable()) GTEST_SKIP() << "no CUPS scheduler (cups-daemon) installed";
        ASSERT_TRUE(cups.isValid());
        const QString d = cups.path();
        for (const char* sub : {"spool", "tmp", "state", "cache", "out", "bin/backend"})
            ASSERT_TRUE(QDir().mkpath(QDir(d).filePath(sub)));
        // Qt's permission flags in hex: 0x7777 gives read, write and execute to owner, user, group
        // and other, so whichever account the scheduler writes temp files and jobs under can write
        // here.
        QFile::setPermissions(cups.filePath("tmp"), QFileDevice::Permissions(0x7777));
        QFile::setPermissions(cups.filePath("out"), QFileDevice::Permissions(0x7777));
        // The system's helpers, and a backend of our own that writes the job into the file its
        // device URI names (a raw queue runs no filter, so the job is what the program sent).
        for (const char* sub : {"daemon", "notifier"})
            QFile::link(QStringLiteral("/usr/lib/cups/") + sub, cups.filePath(QStringLiteral("bin/") + sub));
        // Run with no arguments the backend exits 0 and reports no device. Otherwise it strips
        // "kvfile:" from DEVICE_URI to get the output path, then copies the file named by its
        // sixth argument there, or standard input when that argument is empty.
        Write("bin/backend/kvfile",
              "#!/bin/sh\n[ $# -eq 0 ] && exit 0\nout=\"${DEVICE_URI#kvfile:}\"\n"
              "if [ -n \"$6\" ]; then cat \"$6\" > \"$out\"; else cat > \"$out\"; fi\n");
        // Read and execute for every class, write for the owner only, so the scheduler can run the
        // backend but no other account can change it.
        QFile::setPermissions(cups.filePath("bin/backend/kvfile"),
                              QFileDevice::Permissions(0x7555) | QFileDevice::WriteOwner);
        // Listens only on the private socket, with no browsing, no web interface, no
        // authentication and every operation allowed, so the pause request below needs no
        // credentials.
        Write("cupsd.conf",
              QStringLiteral("Listen %1\nLogLevel info\nBrowsing No\nWebInterface No\n"
                             "DefaultAuthType None\n<Location />\n  Order allow,deny\n  Allow all\n"
                             "</Location>\n<Policy default>\n  <Limit All>\n    Order deny,allow\n"
                             "    Allow all\n  </Limit>\n</Policy>\n")
                  .arg(Socket()));
        // Points every root, spool, log and helper folder into the temporary folder; only the data
        // folder is the system's.
        Write("cups-files.conf",
              QStringLiteral("ServerRoot %1\nRequestRoot %1/spool\nTempDir %1/tmp\nStateDir %1/state\n"
                             "CacheDir %1/cache\nErrorLog %1/error_log\nAccessLog %1/access_log\n"
                             "PageLog %1/page_log\nServerBin %1/bin\nDataDir /usr/share/cups\n")
                  .arg(d));
        // The test queue is the default printer and sends its jobs to JobFile(); extraQueues
        // appends whatever further queues a derived fixture defined.
        Write("printers.conf",
              QStringLiteral("<DefaultPrinter %1>\nInfo Kalvendo test queue\nDeviceURI kvfile:%2\n"
                             "State Idle\nAccepting Yes\nShared No\n</DefaultPrinter>\n")
                      .arg(kQueue, JobFile()) +
                  extraQueues);
        // cupsd listens on the same path that the client library reads from CUPS_SERVER, so no
        // system scheduler is reached.
        qputenv("CUPS_SERVER", QFile::encodeName(Socket()));
        cupsSetServer(nullptr); // read the variable again
        cupsd.setWorkingDirectory(d);
        // -f keeps cupsd in the foreground as this QProcess's child, so the state check and
        // terminate() reach it; -c and -s name the two config files.
        cupsd.start(kCupsd,
                    {"-f", "-c", cups.filePath("cupsd.conf"), "-s", cups.filePath("cups-files.conf")});
        ASSERT_TRUE(cupsd.waitForStarted(30000));
        QElapsedTimer t;
        t.start();
        // Polls the socket every 50 ms for up to 60 seconds and stops early if cupsd has exited,
        // so a bad configuration fails at once with its log attached.
        while (!Answers() && t.elapsed() < 60000 && cupsd.state() == QProcess::Running)
            QTest::qWait(50);
        ASSERT_TRUE(Answers()) << "cupsd did not come up:\n" << Log().toStdString();
    }
    void TearDown() override {
        // Drops the printer the test selected before the scheduler behind it goes away.
        printing::ForgetCurrentPrinter();
        if (cupsd.state() != QProcess::NotRunning) {
            cupsd.terminate();
            // Waits up to 30 seconds after terminate(); if cupsd is still running it is killed and
            // waited for again.
            if (!cupsd.waitForFinished(30000)) cupsd.kill();
            cupsd.waitForFinished(30000);
        }
        PrintFixture::TearDown();
    }

    QString Socket() const { return cups.filePath("cups.sock"); }
    // The file the backend writes each job into: the print test reads it back, and the
    // rejecting-queue test expects it never to exist.
    QString JobFile() const { return cups.filePath("out/job.pdf"); }
    QString Log() const {
        QFile f(cups.filePath("error_log"));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    void Write(const char* name, const QString& text) {
        QFile f(cups.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.toUtf8());
    }
    // True when something accepts a stream connection on the socket, taken as the sign that cupsd
    // is ready.
    bool Answers() const {
        const QByteArray path = QFile::encodeName(Socket());
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        // The path must fit in sun_path with room for the terminating zero that the zeroed addr
        // supplies; a longer path counts as not answering rather than being cut short.
        if (path.size() >= int(sizeof(addr.sun_path))) return false;
        std::memcpy(addr.sun_path, path.constData(), std::size_t(path.size()));
        const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        if (fd < 0) return false;
        const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0;
        close(fd);
        return ok;
    }
    // Pauses the queue through the scheduler, as an administrator's "disable" does.
    void PauseQueue() {
        ipp_t* request = ippNewRequest(IPP_OP_PAUSE_PRINTER);
        const QByteArray uri = QByteArray("ipp://localhost/printers/") + kQueue;
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri.constData());
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
        // The reply is deleted unread; success is judged from cupsLastError, which holds this
        // request's status.
        ippDelete(cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/admin/"));
        // Successful IPP statuses lie below the redirection range, so any status from there up
        // fails the test with the scheduler's message.
        ASSERT_LT(cupsLastError(), IPP_STATUS_REDIRECTION_OTHER_SITE) << cupsLastErrorString();
    }

    // Holds the whole scheduler: configs, spool, logs, socket, backend and job file.
    QTemporaryDir cups;
    QProcess cupsd;
    QString extraQueues; // more of printers.conf, set before SetUp
};

TEST_F(CupsSchedulerTest, ListsTheQueueAndTellsItsStatus) {
    // Only the scheduler's queue is listed; the message states the rule checked here.
    EXPECT_EQ(modEnumPrinters::EnumeratePrinters(), QStringList{kQueue})
        << "our PDF printer only where none is installed";
    EXPECT_EQ(printing::CurrentPrinter().DeviceName(), kQueue) << "the system's default printer";
    EXPECT_EQ(modPrinterStatus::CheckPrinter(kQueue), "Ready");
    // An unknown queue yields this exact message and code rather than an empty or ready status.
    EXPECT_EQ(modPrinterStatus::CheckPrinter("Nowhere"), "Cannot open printer Nowhere, Error: 1801");
    EXPECT_EQ(kvtest::ErrorOf([] { printing::SetCurrentPrinter(printing::PdfPrinterName()); }), 482)
        << "no PDF printer beside installed ones";
    PauseQueue();
    const QString paused = modPrinterStatus::CheckPrinter(kQueue);
    // The exact text, two trailing spaces included.
    EXPECT_EQ(paused, "Paused  ");
    EXPECT_FALSE(modPrinterStatus::AcceptsJobs(paused));
}

TEST_F(CupsSchedulerTest, APrintReachesTheQueueAsOneJob) {
    auto g = MakeGrid(40, 4, 600);
    // The scheduler hands the job to the backend after this returns, so the job file appears
    // later.
    ASSERT_TRUE(modPrint::FlexGridPrint(*g, 2, -1, -1, 360, 360, 1));
    QElapsedTimer t;
    t.start();
    int pages = -1;
    // Polls every 100 ms for up to 60 seconds until the file reads as having a page; the assertion
    // below then requires two.
    while ((pages = kvtest::PdfPages(JobFile())) < 1 && t.elapsed() < 60000)
        QTest::qWait(100);
    ASSERT_GE(pages, 2) << "the job file, from the scheduler's log:\n" << Log().toStdString();
    const QString text = kvtest::PdfText(JobFile());
    for (const char* word : {"Day1", "t1", "r39c3"})
        EXPECT_TRUE(text.contains(word)) << word;
    EXPECT_TRUE(Documents().isEmpty()) << "nothing went to the PDF printer";
}

class CupsQueuesTest : public CupsSchedulerTest {
protected:
    // GoogleTest constructs the fixture before calling SetUp, so text set here reaches
    // printers.conf. Both added queues send their jobs to the same JobFile().
    CupsQueuesTest() {
        extraQueues =
            QStringLiteral(
                "<Printer kvreject>\nDeviceURI kvfile:%1\nState Idle\nAccepting No\nShared No\n</Printer>\n"
                "<Printer kvreports>\nDeviceURI kvfile:%1\nState Idle\nAccepting Yes\nShared No\n"
                "Reason toner-low-report\nReason media-low-warning\nReason marker-supply-low-report\n"
                "</Printer>\n")
                .arg(JobFile());
    }
};

TEST_F(CupsQueuesTest, AQueueThatRejectsJobsIsNotReadyAndItsJobIsReportedNotTakenAsPrinted) {
    // kvreject is idle but declared with "Accepting No".
    const QString status = modPrinterStatus::CheckPrinter("kvreject");
    EXPECT_EQ(status, "Not Available  ");
    EXPECT_FALSE(modPrinterStatus::AcceptsJobs(status));

    // Past the status check (the queue may stop taking jobs meanwhile), the scheduler's refusal
    // of the job itself is reported once and the print fails.
    printing::SetCurrentPrinter("kvreject");
    auto g = MakeGrid(40, 4, 600);
    kvtest::ScriptedMsgBoxes boxes;
    // The queue is selected directly, so the print itself meets the refusal and must fail with
    // exactly one box.
    EXPECT_FALSE(modPrint::FlexGridPrint(*g, 2, -1, -1, 360, 360, 1));
    ASSERT_EQ(boxes.Count(), 1);
    const QString prompt = boxes.Calls()[0].prompt;
    EXPECT_TRUE(prompt.contains("\"kvreject\" did not take the print job")) << prompt.toStdString();
    EXPECT_TRUE(prompt.contains("not accepting jobs")) << prompt.toStdString();
    // The backend never ran, so no job file exists.
    EXPECT_FALSE(QFileInfo::exists(JobFile()));
}

TEST_F(CupsQueuesTest, WarningsAndReportsLeaveAQueueReady) {
    // kvreports carries only reasons ending in -report and -warning, and those must leave its
    // status Ready.
    const QString status = modPrinterStatus::CheckPrinter("kvreports");
    EXPECT_EQ(status, "Ready") << Log().toStdString();
    EXPECT_TRUE(modPrinterStatus::AcceptsJobs(status));
}

} // namespace
