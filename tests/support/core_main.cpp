#include "support/PrivateMounts.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    // Before any thread starts: what a test mounts ends with this process.
    privatemounts::KeepMountsInThisProcess();
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
