/*
 * Tests for TUserManager, which reads and writes the current user through the globals CurUserName,
 * CurUserLevel and CurUserPassword, so every manager sees one shared user. A write calls the
 * OnChange callback of the manager it went through, and only when the stored value actually
 * changes. LevelRank maps the five levels to ranks 0 to 4, and SetCtrlLevels walks a form's
 * controls and enables or disables each tagged one by comparing the current rank with its Tag.
 */
#include <gtest/gtest.h>

#include "platform/widgets/Tag.h"
#include "services/UserManager.h"

#include <QAction>
#include <QDialog>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>

namespace {

class UserManagerTest : public ::testing::Test
{
protected:
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }
    // The globals outlive each fixture, so they are reset before and after every test to keep
    // tests from seeing each other's user.
    static void reset()
    {
        CurUserName.clear();
        CurUserLevel = ulAdmin;
        CurUserPassword.clear();
    }

    TUserManager manager;
    int changes = 0;
    QObject *lastSender = nullptr;
    // The callback counts its calls and keeps the sender so tests can check which manager fired.
    void countChanges()
    {
        manager.SetOnChange([this](QObject *sender) {
            ++changes;
            lastSender = sender;
        });
    }
};

TEST_F(UserManagerTest, StartsAsAnAdministratorWithoutNameOrPassword)
{
    const TUser user = manager.User();
    EXPECT_EQ(user.Name, QString());
    EXPECT_EQ(user.Level, ulAdmin);
    EXPECT_EQ(user.Password, QString());
}

TEST_F(UserManagerTest, EveryChangingWriteFiresOnceAndEqualWritesFireNothing)
{
    countChanges();
    const struct
    {
        const char *name;
        std::function<void(TUserManager &)> write;
        int fires;
    } steps[] = {
        {"user_equal_to_current", [](TUserManager &m) { m.SetUser(MakeUser({}, ulAdmin, {})); }, 0},
        {"user_only_level", [](TUserManager &m) { m.SetUser(MakeUser({}, ulAdminUser, {})); }, 1},
        {"user_all_three", [](TUserManager &m) { m.SetUser(MakeUser(QStringLiteral("anna"), ulSimpleUser, QStringLiteral("pw"))); }, 1},
        {"name_same", [](TUserManager &m) { m.SetUserName(QStringLiteral("anna")); }, 0},
        {"name_other_case", [](TUserManager &m) { m.SetUserName(QStringLiteral("Anna")); }, 1},
        {"level_same", [](TUserManager &m) { m.SetUserLevel(ulSimpleUser); }, 0},
        {"level_other", [](TUserManager &m) { m.SetUserLevel(ulLocalAdmin); }, 1},
        {"password_same", [](TUserManager &m) { m.SetUserPassword(QStringLiteral("pw")); }, 0},
        {"password_other", [](TUserManager &m) { m.SetUserPassword(QStringLiteral("PW")); }, 1},
    };
    // The steps run in order on one shared state, so "same" means equal to what the previous step
    // left; name_other_case firing shows names compare with letter case.
    for (const auto &step : steps) {
        SCOPED_TRACE(step.name);
        changes = 0;
        step.write(manager);
        EXPECT_EQ(changes, step.fires);
    }
    // After all steps the last sender is this manager and the globals hold the final values of the
    // last name, level and password steps.
    EXPECT_EQ(lastSender, &manager);
    EXPECT_EQ(CurUserName, QStringLiteral("Anna"));
    EXPECT_EQ(CurUserLevel, ulLocalAdmin);
    EXPECT_EQ(CurUserPassword, QStringLiteral("PW"));
}

TEST_F(UserManagerTest, TwoManagersShareTheUserAndOnlyTheWrittenOneFires)
{
    countChanges();
    TUserManager other;
    int otherChanges = 0;
    other.SetOnChange([&](QObject *) { ++otherChanges; });

    other.SetUserName(QStringLiteral("bernd"));
    other.SetUserLevel(ulStandardUser);
    EXPECT_EQ(manager.UserName(), QStringLiteral("bernd"));
    EXPECT_EQ(manager.UserLevel(), ulStandardUser);
    // Both writes went through other, so only its callback ran, although manager already reads the
    // new values.
    EXPECT_EQ(otherChanges, 2);
    EXPECT_EQ(changes, 0);

    manager.SetUserPassword(QStringLiteral("x"));
    EXPECT_EQ(other.UserPassword(), QStringLiteral("x"));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(otherChanges, 2);
}

TEST(LevelRankTest, TheFiveLevelsRankZeroToFourAndAnythingElseZero)
{
    const struct
    {
        int level;
        std::int32_t rank;
    } cases[] = {{ulAdmin, 0}, {ulLocalAdmin, 1}, {ulAdminUser, 2}, {ulStandardUser, 3},
                 {ulSimpleUser, 4}, {5, 0}, {-1, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.level);
        EXPECT_EQ(LevelRank(static_cast<TUserLevel>(c.level)), c.rank);
    }
}

// A form with one button per Tag, plus the kinds SetCtrlLevels must leave alone.
class CtrlLevelsTest : public UserManagerTest
{
protected:
    CtrlLevelsTest()
    {
        for (int tag : kTags) {
            auto *button = new QPushButton(&form);
            // Buttons start disabled so that an enabled state can only come from SetCtrlLevels.
            button->setEnabled(false);
            setTag(button, tag);
            buttons.append(button);
        }
    }

    QList<bool> enabledStates() const
    {
        QList<bool> states;
        for (const QPushButton *button : buttons)
            states.append(button->isEnabled());
        return states;
    }

    // Tag -1 lies below every rank and 7 above every rank, bracketing the five levels.
    static constexpr int kTags[] = {-1, 0, 1, 2, 3, 4, 7};
    QWidget form;
    QList<QPushButton *> buttons;
};

TEST_F(CtrlLevelsTest, AControlIsEnabledWhenTheUsersRankIsAtMostItsTag)
{
    const struct
    {
        TUserLevel level;
        QList<bool> enabled; // for the Tags -1, 0, 1, 2, 3, 4, 7
    } cases[] = {
        {ulAdmin, {true, true, true, true, true, true, true}},
        {ulLocalAdmin, {false, false, true, true, true, true, true}},
        {ulAdminUser, {false, false, false, true, true, true, true}},
        {ulStandardUser, {false, false, false, false, true, true, true}},
        {ulSimpleUser, {false, false, false, false, false, true, true}},
    };
    // For ulAdmin all seven buttons are enabled, Tag -1 included; for the others a button is
    // enabled when rank ≤ Tag, e.g. ulAdminUser (rank 2) enables Tags 2, 3, 4 and 7.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.level);
        manager.SetUserLevel(c.level);
        manager.SetCtrlLevels(&form);
        EXPECT_EQ(enabledStates(), c.enabled);
    }
}

TEST_F(CtrlLevelsTest, MenusWindowsAndTheInnerPartsOfControlsAreLeftAlone)
{
    auto *action = new QAction(&form);
    auto *menuBar = new QMenuBar(&form);
    auto *dialog = new QDialog(&form);
    auto *spin = new QSpinBox(&form);
    setTag(spin, 4);
    auto *tabs = new QTabWidget(&form);
    setTag(tabs, 4);
    auto *page = new QWidget;
    tabs->addTab(page, QStringLiteral("Seite"));
    auto *scroll = new QScrollArea(&form);
    setTag(scroll, 4);
    auto *content = new QPushButton;
    scroll->setWidget(content);

    // Rank 4 with Tag 4 leaves the tagged spin box, tab widget and scroll area enabled, so the
    // checks below show what else the walk reached.
    manager.SetUserLevel(ulSimpleUser);
    manager.SetCtrlLevels(&form);

    EXPECT_TRUE(form.isEnabled());
    EXPECT_TRUE(action->isEnabled());
    EXPECT_TRUE(menuBar->isEnabled());
    EXPECT_TRUE(dialog->isEnabled());
    EXPECT_TRUE(spin->isEnabled());
    EXPECT_TRUE(spin->findChild<QLineEdit *>()->isEnabled());
    EXPECT_TRUE(tabs->tabBar()->isEnabled());
    EXPECT_TRUE(scroll->verticalScrollBar()->isEnabled());
    // The page and the scrolled content are the program's own controls.
    EXPECT_FALSE(page->isEnabled());
    EXPECT_FALSE(content->isEnabled());
}

} // namespace
