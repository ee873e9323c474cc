#include "platform/Drives.h"
#include "support/PrivateMounts.h"

#include <QApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    // Before any thread starts: what a test mounts ends with this process.
    privatemounts::KeepMountsInThisProcess();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The program places its menu entry in the user's data folder at every
    // start; window tests keep it in a folder of their own.
    QTemporaryDir dataHome;
    qputenv("XDG_DATA_HOME", dataHome.path().toLocal8Bit());
    // Qt's runtime folder too, which it would otherwise make beside the
    // temporary folders when the environment names none.
    QTemporaryDir runtimeDir;
    qputenv("XDG_RUNTIME_DIR", runtimeDir.path().toLocal8Bit());
    // A window test moves the directory list and ticks drive boxes on folders
    // that are there; on a busy machine their drive may answer late, which
    // must not turn into a list that silently stays where it was.
    platform::gAttachmentWaitMs = 20000;
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
