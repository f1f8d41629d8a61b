#pragma once
// Workbook files written into a temporary folder and read by the sheet reader, whose wall-clock wait is a
// hang guard here: a sanitizer build on a busy machine reads a large file far slower than an office computer.
#include "support/ResourceWatch.h"

#include "core/SheetReader.h"
#include "core/XlsProcess.h"

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>

#include <gtest/gtest.h>

class SheetFileTest : public ::testing::Test {
protected:
    SheetFileTest() : savedLimit(XlsProcess::timeLimitMs())
    {
        XlsProcess::timeLimitMs() = std::max<int>(savedLimit, int(ResourceWatch::kHangGuardMs));
    }
    ~SheetFileTest() override { XlsProcess::timeLimitMs() = savedLimit; }

    const int savedLimit;
    QTemporaryDir dir;
    QString path(const QString& name) const { return dir.filePath(name); }

    void writeBytes(const QString& name, const QByteArray& bytes)
    {
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    // The file is refused, quickly and in little memory, with a message naming it and the limit.
    void expectOverBudget(const QString& name, const QString& limit)
    {
        ResourceWatch watch;
        SheetReader sheet;
        EXPECT_FALSE(sheet.open(path(name)));
        watch.stop();
        EXPECT_TRUE(sheet.overBudget());
        EXPECT_TRUE(sheet.errorString().contains(path(name))) << sheet.errorString().toStdString();
        EXPECT_TRUE(sheet.errorString().contains(limit)) << sheet.errorString().toStdString();
        EXPECT_EQ(sheet.rowCount(), 0);
        EXPECT_LT(watch.memoryGrowth(), ResourceWatch::allowance(200 * ResourceWatch::kMiB));
    }
};
