#pragma once

#include "platform/widgets/NotifyEvent.h"
#include "services/ResourceManager.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <memory>

class QWidget;

enum TLanguage : int {
    lgEnglish,
    lgGerman,
    lgFrench,
    lgItalian,
    lgSpanish,
    lgRussian,
    lgJapanese,
    lgChinese,
};

// The bare file name of a language's library ("lgeng.dll" ... "lgchi.dll");
// a value outside the languages gives "lgeng.dll". The loader looks for
// these names with ".so" in place of ".dll".
QString LanguageDllName(TLanguage language);

// The current language, shared by every TLanguageManager.
extern TLanguage CurLanguage;

// The one resource holder through which all texts are read; it exists
// between the unit's start and its end (TServiceUnits).
extern std::unique_ptr<TResourceManager> ResManager;

// The language library's text for ResID, else defaultText.
QString GetResStringDef(std::int32_t ResID, const QString &defaultText);

// Start of the unit: ResManager is created and opens the library of
// CurLanguage. End: ResManager is freed, which releases the library.
void initializeLanguageManagerUnit();
void finalizeLanguageManagerUnit();

// Switches the language of the process and rewrites form texts from the
// language library. It keeps no language of its own.
class TLanguageManager : public QObject
{
    Q_OBJECT
public:
    explicit TLanguageManager(QObject *parent = nullptr);

    TLanguage Language() const { return CurLanguage; }
    // A different language opens its library (releasing the old one) and
    // fires OnChange, also when the new library cannot be loaded.
    void SetLanguage(TLanguage value);

    const TNotifyEvent &OnChange() const { return FOnChange; }
    void SetOnChange(TNotifyEvent handler) { FOnChange = std::move(handler); }

    // The library's text, empty when there is none (no default).
    QString GetResString(std::int32_t ResID) const;

    // Rewrites texts of a form from the library. The form's window title and
    // every component (formComponents) whose Tag (tagOf) is greater than 0
    // take the text with that id, when the library has one, by kind:
    //   push button (QPushButton), speed button (QToolButton),
    //   graphic button (inherits "TCustomGraphicButton"),
    //   label (QLabel), check box (QCheckBox), menu item (QAction),
    //   panel (inherits "TPanel", or a widget with a "caption" property),
    //   tab sheet (a page of a QTabWidget: its tab text),
    //   file-open dialog (QFileDialog: its window title).
    // Graphic buttons and panels take the text as their caption: through a
    // declared Q_PROPERTY(QString caption ... WRITE ...) when they have one,
    // else through an invokable SetCaption(QString), else as the dynamic
    // property "caption". Other components keep their texts.
    void SetStringResources(QWidget *Form) const;

private:
    TNotifyEvent FOnChange;
};
