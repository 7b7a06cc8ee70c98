/*
 * Checks the language services: the file name used for each language, how texts from a language
 * library replace defaults, how a language switch swaps libraries and calls change handlers, and
 * how SetStringResources writes texts into tagged components. Fixtures construct TServiceUnits,
 * which sets the globals ResManager, AppLanguageManager and AppUserManager and resets them when it
 * ends, and open test libraries built beside the tests. A test::LibraryLog collects the "+name"
 * and "-name" lines those libraries write, so tests can see a library loaded once and released.
 */
#include <gtest/gtest.h>

#include "TestLibraries.h"
#include "controls/GraphicButton.h"
#include "platform/widgets/Panel.h"
#include "platform/widgets/Tag.h"
#include "services/AppGlobals.h"
#include "services/LanguageManager.h"

#include <QAction>
#include <QCheckBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>

namespace {

using test::TempDir;

// Values outside the enum, such as 8 and -1, fall back to the English file.
TEST(LanguageDllNameTest, EachLanguageHasItsFileAndAnythingElseIsEnglish)
{
    const struct
    {
        int language;
        const char *file;
    } cases[] = {
        {lgEnglish, "lgeng.dll"},   {lgGerman, "lgger.dll"},  {lgFrench, "lgfre.dll"},
        {lgItalian, "lgita.dll"},   {lgSpanish, "lgspa.dll"}, {lgRussian, "lgrus.dll"},
        {lgJapanese, "lgjap.dll"},  {lgChinese, "lgchi.dll"}, {8, "lgeng.dll"},
        {-1, "lgeng.dll"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.language);
        EXPECT_EQ(LanguageDllName(static_cast<TLanguage>(c.language)), QString::fromLatin1(c.file));
    }
}

// Runs without TServiceUnits, so ResManager is null; GetResStringDef then returns the default, and
// a manager made by hand returns an empty string.
TEST(GetResStringDefTest, WithoutTheUnitEveryTextIsTheDefault)
{
    ASSERT_EQ(ResManager, nullptr);
    EXPECT_EQ(GetResStringDef(10302, QStringLiteral("Wählen Sie einen Ordner")),
              QStringLiteral("Wählen Sie einen Ordner"));
    TLanguageManager manager;
    EXPECT_EQ(manager.GetResString(10302), QString());
}

// The service units as the program starts them; the test binary's folder
// holds no language library, so the start finds none.
class LanguageTest : public ::testing::Test
{
protected:
    // CurLanguage is a global shared by every manager, so it is set back to English to keep a
    // switch from leaking into later tests.
    void TearDown() override { CurLanguage = lgEnglish; }

    void openTexts() { ResManager->OpenResourceDll(test::textsLibrary()); }

    // Declared first, so the log variable is set before the units load anything and is cleared
    // only after they unload.
    test::LibraryLog log;
    TempDir dir;
    TServiceUnits units;
};

// The start looks for lgeng.dll, finds none and keeps that name, so every id gives its default.
TEST_F(LanguageTest, NoLibraryGivesTheDefaultsAndNoText)
{
    ASSERT_NE(ResManager, nullptr);
    EXPECT_FALSE(ResManager->HasTexts());
    EXPECT_EQ(ResManager->LibraryManager().DllName(), QStringLiteral("lgeng.dll"));
    EXPECT_EQ(GetResStringDef(10302, QStringLiteral("Wählen Sie einen Ordner")),
              QStringLiteral("Wählen Sie einen Ordner"));
    EXPECT_EQ(AppLanguageManager->GetResString(10302), QString());
}

TEST_F(LanguageTest, TheLibrarysTextsFollowTheCallContract)
{
    openTexts();
    ASSERT_TRUE(ResManager->HasTexts());
    const struct
    {
        const char *name;
        std::int32_t id;
        QString text;
    } cases[] = {
        {"text_replaces_default", 10302, QStringLiteral("Choose a folder")},
        {"zero_count_is_no_text", 2, QString()},
        {"negative_count_is_no_text", 4, QString()},
        {"unknown_id_is_no_text", 999, QString()},
        {"overlong_count_is_cut_to_the_buffer", 3, QString(4096, QLatin1Char('x'))},
        {"full_buffer", 5, QString(4096, QLatin1Char('y'))},
        {"utf16_with_surrogates", 6, QStringLiteral("Grüße \U0001F600")},
        {"capacity_passed_is_4096", 7, QStringLiteral("4096")},
        {"signed_id", -10302, QStringLiteral("negative id")},
        {"leading_byte_order_mark_is_kept", 8, QStringLiteral("\uFEFFmit Marke")},
        {"leading_swapped_mark_is_kept_unswapped", 9, QStringLiteral("\uFFFEvertauscht")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AppLanguageManager->GetResString(c.id), c.text);
        // GetResStringDef falls back to its default exactly when the library gives no text.
        EXPECT_EQ(GetResStringDef(c.id, QStringLiteral("default")),
                  c.text.isEmpty() ? QStringLiteral("default") : c.text);
    }
}

TEST_F(LanguageTest, ALibraryWithoutTheFunctionGivesNoTexts)
{
    // This library loads, but without GetResStr nothing resolves, and every id gives its default.
    ResManager->OpenResourceDll(test::noTextsLibrary());
    EXPECT_TRUE(ResManager->LibraryManager().Loaded());
    EXPECT_FALSE(ResManager->HasTexts());
    EXPECT_EQ(GetResStringDef(10302, QStringLiteral("Standard")), QStringLiteral("Standard"));
}

TEST_F(LanguageTest, OpeningTheSameLibraryAgainKeepsItAndClosingReleasesIt)
{
    // A copy under an English library file name, so the log names it and isLibraryLoaded can check
    // that very file.
    const QString path = test::copyLibrary(dir, test::textsLibrary(), QStringLiteral("lgeng.so"));
    ResManager->OpenResourceDll(path);
    // Opening the same path a second time loads nothing new, as the log's single "+lgeng.so"
    // shows.
    ResManager->OpenResourceDll(path);
    EXPECT_EQ(GetResStringDef(10301, QString()), QStringLiteral("Path:"));
    ResManager->CloseResourceDll();
    EXPECT_FALSE(test::isLibraryLoaded(path));
    EXPECT_EQ(GetResStringDef(10301, QStringLiteral("Pfad:")), QStringLiteral("Pfad:"));
    EXPECT_EQ(log.lines(), (QStringList{QStringLiteral("+lgeng.so"), QStringLiteral("-lgeng.so")}));
}

// SetLanguage releases the English library even though lgger.dll can't be found, takes that name
// as its library and calls the change handler once with the manager as sender.
TEST_F(LanguageTest, SwitchingToGermanReleasesEnglishAndFiresEvenWithoutTheGermanLibrary)
{
    const QString english = test::copyLibrary(dir, test::textsLibrary(), QStringLiteral("lgeng.so"));
    ResManager->OpenResourceDll(english);
    QList<QObject *> senders;
    AppLanguageManager->SetOnChange([&](QObject *sender) { senders.append(sender); });

    AppLanguageManager->SetLanguage(lgGerman);

    EXPECT_EQ(CurLanguage, lgGerman);
    EXPECT_EQ(AppLanguageManager->Language(), lgGerman);
    EXPECT_EQ(ResManager->LibraryManager().DllName(), QStringLiteral("lgger.dll"));
    EXPECT_FALSE(test::isLibraryLoaded(english));
    EXPECT_EQ(AppLanguageManager->GetResString(10302), QString());
    EXPECT_EQ(senders, QList<QObject *>{AppLanguageManager.get()});
}

// Setting the current language again neither calls the handler nor reopens the library; the log
// holds only the first load.
TEST_F(LanguageTest, TheSameLanguageFiresNothingAndReloadsNothing)
{
    openTexts();
    int changes = 0;
    AppLanguageManager->SetOnChange([&](QObject *) { ++changes; });
    AppLanguageManager->SetLanguage(lgEnglish);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(AppLanguageManager->GetResString(10302), QStringLiteral("Choose a folder"));
    EXPECT_EQ(log.lines().size(), 1);
}

// The language lives in the shared CurLanguage, so the application's manager reads French, but
// only the manager whose SetLanguage ran calls its own handler.
TEST_F(LanguageTest, ManagersShareTheLanguageAndOnlyTheWrittenOneFires)
{
    TLanguageManager other;
    int ownChanges = 0, otherChanges = 0;
    AppLanguageManager->SetOnChange([&](QObject *) { ++ownChanges; });
    other.SetOnChange([&](QObject *) { ++otherChanges; });
    other.SetLanguage(lgFrench);
    EXPECT_EQ(AppLanguageManager->Language(), lgFrench);
    EXPECT_EQ(otherChanges, 1);
    EXPECT_EQ(ownChanges, 0);
}

class StringResourcesTest : public LanguageTest
{
protected:
    // Opening the texts here lets tags 100 to 199 resolve to "Text <tag>".
    void SetUp() override { openTexts(); }

    // Creates a T under parent, or with no parent when parent is not a widget, gives the kinds
    // that take text the start value "alt", and sets the tag.
    template<typename T>
    T *add(QObject *parent, int tag, const QString &text = QStringLiteral("alt"))
    {
        auto *component = new T(qobject_cast<QWidget *>(parent));
        // The compile-time check keeps setText from being compiled for types outside these kinds.
        if constexpr (std::is_base_of_v<QAbstractButton, T> || std::is_same_v<T, QLabel>
                      || std::is_same_v<T, QLineEdit>)
            component->setText(text);
        setTag(component, tag);
        return component;
    }

    // The form owns every component created under it and is destroyed before the base fixture's
    // service units.
    QWidget form;
};

TEST_F(StringResourcesTest, ListedKindsWithAPositiveTagTakeTheLibrarysText)
{
    // The form's own tag sets its window title.
    setTag(&form, 100);
    auto *button = add<QPushButton>(&form, 101);
    auto *speedButton = add<QToolButton>(&form, 102);
    auto *graphicButton = add<TGraphicButton>(&form, 103);
    auto *container = new QWidget(&form);
    auto *label = add<QLabel>(container, 104); // nested one level down
    auto *checkBox = add<QCheckBox>(&form, 105);
    auto *action = new QAction(QStringLiteral("alt"), &form);
    setTag(action, 106);
    auto *menu = new QMenu(&form);
    QAction *menuItem = menu->addAction(QStringLiteral("alt"));
    setTag(menuItem, 107);
    auto *panel = add<TPanel>(&form, 108);
    auto *plainPanel = new QWidget(&form);
    // A plain widget with a "caption" property gets its text through that property.
    plainPanel->setProperty("caption", QStringLiteral("alt"));
    setTag(plainPanel, 109);
    auto *tabs = new QTabWidget(&form);
    // The pages start without a parent; addTab gives them to the tab widget.
    auto *page0 = new QWidget;
    auto *page1 = new QWidget;
    tabs->addTab(page0, QStringLiteral("alt0"));
    tabs->addTab(page1, QStringLiteral("alt1"));
    // Only page 1 is tagged, so tab 0 keeps "alt0" and tab 1 takes the tag's text.
    setTag(page1, 110);
    auto *fileDialog = new QFileDialog(&form);
    setTag(fileDialog, 111);

    AppLanguageManager->SetStringResources(&form);

    EXPECT_EQ(form.windowTitle(), QStringLiteral("Text 100"));
    EXPECT_EQ(button->text(), QStringLiteral("Text 101"));
    EXPECT_EQ(speedButton->text(), QStringLiteral("Text 102"));
    EXPECT_EQ(graphicButton->Caption(), QStringLiteral("Text 103"));
    EXPECT_EQ(label->text(), QStringLiteral("Text 104"));
    EXPECT_EQ(checkBox->text(), QStringLiteral("Text 105"));
    EXPECT_EQ(action->text(), QStringLiteral("Text 106"));
    EXPECT_EQ(menuItem->text(), QStringLiteral("Text 107"));
    EXPECT_EQ(panel->Caption(), QStringLiteral("Text 108"));
    EXPECT_EQ(plainPanel->property("caption").toString(), QStringLiteral("Text 109"));
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("alt0"));
    EXPECT_EQ(tabs->tabText(1), QStringLiteral("Text 110"));
    EXPECT_EQ(fileDialog->windowTitle(), QStringLiteral("Text 111"));
}

TEST_F(StringResourcesTest, EverythingElseKeepsItsText)
{
    form.setWindowTitle(QStringLiteral("Formular"));
    auto *radio = add<QRadioButton>(&form, 120);        // kind not listed
    auto *edit = add<QLineEdit>(&form, 121);             // kind not listed
    auto *group = new QGroupBox(QStringLiteral("alt"), &form);
    setTag(group, 122);
    // Tag 0 is not positive, so this button keeps its text.
    auto *untagged = add<QPushButton>(&form, 0);
    auto *negative = add<QLabel>(&form, -10302);         // the library has this id, but the Tag is negative
    auto *noText = add<QCheckBox>(&form, 999);           // the library has no text for it

    AppLanguageManager->SetStringResources(&form);

    EXPECT_EQ(form.windowTitle(), QStringLiteral("Formular"));
    for (QAbstractButton *b : std::initializer_list<QAbstractButton *>{radio, untagged, noText})
        EXPECT_EQ(b->text(), QStringLiteral("alt"));
    EXPECT_EQ(edit->text(), QStringLiteral("alt"));
    EXPECT_EQ(group->title(), QStringLiteral("alt"));
    EXPECT_EQ(negative->text(), QStringLiteral("alt"));
}

TEST_F(StringResourcesTest, WithoutALibraryNothingChanges)
{
    // With the library closed no id resolves, so even listed kinds with positive tags keep their
    // text.
    ResManager->CloseResourceDll();
    setTag(&form, 100);
    form.setWindowTitle(QStringLiteral("Formular"));
    auto *button = add<QPushButton>(&form, 101);
    AppLanguageManager->SetStringResources(&form);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Formular"));
    EXPECT_EQ(button->text(), QStringLiteral("alt"));
}

// Inside the scope the units create the three managers with the current language's file name;
// leaving it nulls all three and clears the user's name and password.
TEST(ServiceUnitsTest, StartCreatesTheManagersAndEndEmptiesTheUser)
{
    {
        TServiceUnits units;
        ASSERT_NE(ResManager, nullptr);
        ASSERT_NE(AppLanguageManager, nullptr);
        ASSERT_NE(AppUserManager, nullptr);
        EXPECT_EQ(ResManager->LibraryManager().DllName(), LanguageDllName(CurLanguage));
        AppUserManager->SetUser(MakeUser(QStringLiteral("anna"), ulStandardUser, QStringLiteral("geheim")));
    }
    EXPECT_EQ(ResManager, nullptr);
    EXPECT_EQ(AppLanguageManager, nullptr);
    EXPECT_EQ(AppUserManager, nullptr);
    EXPECT_EQ(CurUserName, QString());
    EXPECT_EQ(CurUserPassword, QString());
    // Sets the global user level to ulAdmin so that later tests see that level.
    CurUserLevel = ulAdmin;
}

} // namespace

