#pragma once
// Contact import on a fresh run folder: workbooks written with libxlsxwriter, CSV files in GBK or UTF-8 with
// BOM, and the rows the import left in the database read back, also through the sqlite3 program.
#include "support/RunFolderFixture.h"

#include "core/AppCore.h"
#include "core/Database.h"
#include "core/Functions.h"

#include <QApplication>
#include <QFile>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QVariant>

#include <xlsxwriter.h>

namespace contacttest {

// A sheet: rows of cells, a double written as a number cell, anything else as text.
using Rows = QList<QVariantList>;

class ContactTest : public RunFolderTest {
public:
    QSqlDatabase db() { return AppCore::instance().database(); }

    void exec(const QString& sql, const QVariantList& values = {})
    {
        QSqlQuery q(db());
        ASSERT_TRUE(Db::exec(q, sql, values)) << q.lastError().text().toStdString();
    }
    QVariant scalar(const QString& sql, const QVariantList& values = {})
    {
        QSqlQuery q(db());
        EXPECT_TRUE(Db::exec(q, sql, values)) << q.lastError().text().toStdString();
        return q.next() ? q.value(0) : QVariant();
    }
    int count(const QString& table) { return scalar(QStringLiteral("select count(*) from ") + table).toInt(); }
    // One column of every row, in ID order.
    QStringList column(const QString& table, const QString& name)
    {
        QSqlQuery q(db());
        EXPECT_TRUE(Db::exec(q, QStringLiteral("select [") + name + QStringLiteral("] from ") + table
                                    + QStringLiteral(" order by ID")));
        QStringList out;
        while (q.next())
            out << q.value(0).toString();
        return out;
    }

    // Writes an .xlsx into the run folder; the sheets named in order, the last one given active.
    QString writeXlsx(const QString& name, const Rows& rows, const QStringList& moreSheets = {},
                      bool activateLast = false)
    {
        const QString file = path(name);
        lxw_workbook* wb = workbook_new(QFile::encodeName(file).constData());
        lxw_worksheet* ws = workbook_add_worksheet(wb, "数据");
        for (int r = 0; r < rows.size(); ++r)
            for (int c = 0; c < rows[r].size(); ++c) {
                const QVariant& v = rows[r][c];
                if (v.typeId() == QMetaType::Double)
                    worksheet_write_number(ws, lxw_row_t(r), lxw_col_t(c), v.toDouble(), nullptr);
                else if (!v.toString().isEmpty())
                    worksheet_write_string(ws, lxw_row_t(r), lxw_col_t(c), v.toString().toUtf8().constData(), nullptr);
            }
        lxw_worksheet* last = nullptr;
        for (const QString& sheet : moreSheets) {
            last = workbook_add_worksheet(wb, sheet.toUtf8().constData());
            worksheet_write_string(last, 0, 0, "联系人", nullptr);
            worksheet_write_string(last, 0, 1, "地址", nullptr);
            worksheet_write_string(last, 1, 0, (sheet + QStringLiteral("的人")).toUtf8().constData(), nullptr);
            worksheet_write_string(last, 1, 1, "某路1号", nullptr);
        }
        if (activateLast && last)
            worksheet_activate(last);
        EXPECT_EQ(workbook_close(wb), LXW_NO_ERROR);
        return file;
    }

    // A CSV file of text cells: "gbk" or "bom" (UTF-8 with a byte-order mark).
    QString writeCsv(const QString& name, const Rows& rows, const QString& encoding)
    {
        QString text;
        for (const QVariantList& row : rows) {
            QStringList cells;
            for (const QVariant& v : row)
                cells << v.toString();
            text += cells.join(QLatin1Char(',')) + QStringLiteral("\r\n");
        }
        QFile f(path(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(encoding == QStringLiteral("gbk") ? toGbk(text) : "\xEF\xBB\xBF" + text.toUtf8());
        return f.fileName();
    }

    // What the sqlite3 program reads from the main database.
    QString sqlite3(const QString& sql)
    {
        AppCore::instance().closeDatabase();
        QProcess p;
        p.start(QStringLiteral("sqlite3"), {path(QStringLiteral("Data/EPData.ini")), sql});
        EXPECT_TRUE(p.waitForFinished(120000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    }

    // Selects what a line box holds and types over it: ASCII by keys, anything else from the input method.
    static void typeInto(QLineEdit* box, const QString& text)
    {
        box->setFocus(Qt::MouseFocusReason);
        box->selectAll();
        bool ascii = true;
        for (QChar c : text)
            ascii = ascii && c.unicode() < 0x80;
        if (ascii) {
            QTest::keyClicks(box, text);
        } else {
            QInputMethodEvent e;
            e.setCommitString(text);
            QApplication::sendEvent(box, &e);
        }
        QApplication::processEvents();
    }

    QString readLog() const
    {
        QFile f(path(QStringLiteral("ImportLog.txt")));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
};

} // namespace contacttest
