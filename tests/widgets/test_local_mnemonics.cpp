// A button's Alt letter inside a claimed area against a menu title of the same letter.
#include "widgets/LocalMnemonics.h"

#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Builds a window in which the letter S is wanted twice, by the history menu title and by the save
// button in the claimed form. The outside box is in the same window but not in the form, so a test
// picks its case by choosing which box gets the focus.
class LocalMnemonicsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = std::make_unique<QMainWindow>();
        history = window->menuBar()->addMenu(QStringLiteral("历史开票管理(&S)"));
        history->addAction(QStringLiteral("承兑汇票管理"));
        auto* central = new QWidget;
        auto* rows = new QVBoxLayout(central);
        form = new QWidget;
        auto* formRows = new QVBoxLayout(form);
        inside = new QLineEdit;
        save = new QToolButton;
        save->setText(QStringLiteral("保存(&S)"));
        print = new QToolButton;
        print->setText(QStringLiteral("单张打印(&P)"));
        for (QWidget* w : {static_cast<QWidget*>(inside), static_cast<QWidget*>(save), static_cast<QWidget*>(print)})
            formRows->addWidget(w);
        outside = new QLineEdit;
        rows->addWidget(form);
        rows->addWidget(outside);
        window->setCentralWidget(central);
        LocalMnemonics::claim(form);
        window->show();
        QApplication::setActiveWindow(window.get());
        // Key handling depends on the active window, so the fixture waits for activation. A
        // failure here is fatal, and gtest then skips the test body.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get(), 60000));
    }
    void TearDown() override
    {
        // A menu letter can leave a popup open; it is closed while the window that owns the menu
        // still exists.
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
        window.reset();
    }
    // Events are processed after the focus change so that it has settled before the key goes out,
    // and again after the key so that a click or menu it causes can be checked.
    void altKey(QWidget* focus, Qt::Key key)
    {
        focus->setFocus();
        QApplication::processEvents();
        QTest::keyClick(focus, key, Qt::AltModifier);
        QApplication::processEvents();
    }

    std::unique_ptr<QMainWindow> window;
    QMenu* history = nullptr;
    QWidget* form = nullptr;
    QLineEdit* inside = nullptr;
    QLineEdit* outside = nullptr;
    QToolButton* save = nullptr;
    QToolButton* print = nullptr;
};

TEST_F(LocalMnemonicsTest, TheButtonsLetterClicksItWhileTheFocusIsInside)
{
    QSignalSpy saved(save, &QAbstractButton::clicked);
    QSignalSpy printed(print, &QAbstractButton::clicked);
    altKey(inside, Qt::Key_S);
    EXPECT_EQ(saved.count(), 1);
    EXPECT_FALSE(history->isVisible());
    // The letter is no text of the box it was typed in.
    EXPECT_EQ(inside->text(), QString());
    altKey(inside, Qt::Key_P);
    EXPECT_EQ(printed.count(), 1);
    EXPECT_EQ(saved.count(), 1);
}

TEST_F(LocalMnemonicsTest, OutsideTheAreaTheLetterIsLeftToQt)
{
    QSignalSpy saved(save, &QAbstractButton::clicked);
    EXPECT_EQ(LocalMnemonics::buttonFor(outside, Qt::Key_S), nullptr);
    altKey(outside, Qt::Key_S);
    EXPECT_EQ(saved.count(), 0);
    // Without the area's button the menu title owns the letter.
    if (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
    // Deleting the form destroys inside, save and print as its children, so those members dangle
    // from here on; the rest of the test uses only outside and history.
    delete form;
    altKey(outside, Qt::Key_S);
    EXPECT_TRUE(history->isVisible());
}

TEST_F(LocalMnemonicsTest, AHiddenDisabledOrDoubledLetterIsLeftToQt)
{
    struct Case {
        const char* name;
        std::function<void()> change;
    };
    const std::vector<Case> cases = {
        {"hidden", [this] { save->hide(); }},
        {"disabled", [this] { save->setEnabled(false); }},
        {"doubled", [this] { print->setText(QStringLiteral("另存(&S)")); }},
    };
    for (const Case& c : cases) {
        // Each round first restores what the cases alter, because they share one window and a
        // change left from the round before would blur the next one.
        save->show();
        save->setEnabled(true);
        print->setText(QStringLiteral("单张打印(&P)"));
        c.change();
        QApplication::processEvents();
        QSignalSpy saved(save, &QAbstractButton::clicked);
        QSignalSpy printed(print, &QAbstractButton::clicked);
        EXPECT_EQ(LocalMnemonics::buttonFor(inside, Qt::Key_S), nullptr) << c.name;
        altKey(inside, Qt::Key_S);
        // In the doubled case both buttons carry S, so the sum shows that neither was picked.
        EXPECT_EQ(saved.count() + printed.count(), 0) << c.name;
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
    }
}

} // namespace
