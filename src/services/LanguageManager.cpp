/*
 * Keeps one process-wide language and one resource holder, and rewrites the texts of a form from
 * the current language library. initializeLanguageManagerUnit creates ResManager and opens the
 * library named for CurLanguage, SetLanguage reopens by name, and finalizeLanguageManagerUnit
 * frees it. Every text is read through ResManager, so before initialization or after finalization
 * GetResString gives empty and GetResStringDef gives the default. SetStringResources walks
 * formComponents and hands each tagged component's text to applyText, which picks the setter by
 * the component's kind.
 */
#include "services/LanguageManager.h"

#include "platform/widgets/Tag.h"
#include "services/FormComponents.h"

#include <QAction>
#include <QCheckBox>
#include <QFileDialog>
#include <QLabel>
#include <QMetaMethod>
#include <QMetaProperty>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolButton>

TLanguage CurLanguage = lgEnglish;
std::unique_ptr<TResourceManager> ResManager;

QString LanguageDllName(TLanguage language)
{
    switch (language) {
    case lgEnglish: return QStringLiteral("lgeng.dll");
    case lgGerman: return QStringLiteral("lgger.dll");
    case lgFrench: return QStringLiteral("lgfre.dll");
    case lgItalian: return QStringLiteral("lgita.dll");
    case lgSpanish: return QStringLiteral("lgspa.dll");
    case lgRussian: return QStringLiteral("lgrus.dll");
    case lgJapanese: return QStringLiteral("lgjap.dll");
    case lgChinese: return QStringLiteral("lgchi.dll");
    }
    // Reached only for a value outside the enumerators, since each listed case returns.
    return QStringLiteral("lgeng.dll");
}

QString GetResStringDef(std::int32_t ResID, const QString &defaultText)
{
    const QString text = ResManager ? ResManager->GetResourceStr(ResID) : QString();
    // A text the library lacks, or a missing ResManager, gives empty, and empty falls back to
    // defaultText.
    return text.isEmpty() ? defaultText : text;
}

void initializeLanguageManagerUnit()
{
    // A second call keeps the existing holder; a language set before the first call is picked up
    // here because CurLanguage is read now.
    if (ResManager)
        return;
    ResManager = std::make_unique<TResourceManager>();
    ResManager->OpenResourceDll(LanguageDllName(CurLanguage));
}

void finalizeLanguageManagerUnit()
{
    ResManager.reset();
}

namespace {

// Three routes in order: a declared writable "caption" property, then an invokable
// SetCaption(QString) found by its normalized signature, and only then a property set by name.
void writeCaption(QObject *component, const QString &text)
{
    const QMetaObject *meta = component->metaObject();
    const int property = meta->indexOfProperty("caption");
    if (property >= 0 && meta->property(property).isWritable()) {
        meta->property(property).write(component, text);
        return;
    }
    if (meta->indexOfMethod("SetCaption(QString)") >= 0) {
        QMetaObject::invokeMethod(component, "SetCaption", Qt::DirectConnection, Q_ARG(QString, text));
        return;
    }
    component->setProperty("caption", text);
}

bool isPanel(const QObject *component)
{
    if (!component->isWidgetType())
        return false;
    // Any widget with a declared or dynamic "caption" counts, so a widget of another kind that
    // carries one also takes the text as caption.
    return component->inherits("TPanel") || component->metaObject()->indexOfProperty("caption") >= 0
           || component->dynamicPropertyNames().contains(QByteArrayLiteral("caption"));
}

// The tab widget whose page this is, with the page's index.
QTabWidget *tabSheetOwner(QObject *component, int &index)
{
    // A tab widget holds its pages in an inner QStackedWidget, so a page's parent is that stack
    // and the stack's parent is the tab widget; indexOf then confirms the page is one of its tabs.
    auto *page = qobject_cast<QWidget *>(component);
    auto *stack = page ? qobject_cast<QStackedWidget *>(page->parentWidget()) : nullptr;
    auto *tabs = stack ? qobject_cast<QTabWidget *>(stack->parentWidget()) : nullptr;
    index = tabs ? tabs->indexOf(page) : -1;
    return index >= 0 ? tabs : nullptr;
}

void applyText(QObject *component, const QString &text)
{
    // The checks are not exclusive: a component matching several kinds gets the text through each
    // of them.
    if (auto *button = qobject_cast<QPushButton *>(component))
        button->setText(text);
    if (auto *speedButton = qobject_cast<QToolButton *>(component))
        speedButton->setText(text);
    if (component->inherits("TCustomGraphicButton"))
        writeCaption(component, text);
    if (auto *label = qobject_cast<QLabel *>(component))
        label->setText(text);
    if (auto *checkBox = qobject_cast<QCheckBox *>(component))
        checkBox->setText(text);
    if (auto *menuItem = qobject_cast<QAction *>(component))
        menuItem->setText(text);
    if (isPanel(component))
        writeCaption(component, text);
    int index = -1;
    if (QTabWidget *tabs = tabSheetOwner(component, index))
        tabs->setTabText(index, text);
    if (auto *dialog = qobject_cast<QFileDialog *>(component))
        dialog->setWindowTitle(text);
}

} // namespace

TLanguageManager::TLanguageManager(QObject *parent)
    : QObject(parent)
{
}

void TLanguageManager::SetLanguage(TLanguage value)
{
    // The same language returns before anything else, so OnChange fires only on a real change.
    if (value == CurLanguage)
        return;
    CurLanguage = value;
    // Without ResManager only CurLanguage changes, and initializeLanguageManagerUnit later opens
    // that library; OnChange fires whether or not the library loaded.
    if (ResManager)
        ResManager->OpenResourceDll(LanguageDllName(value));
    if (FOnChange)
        FOnChange(this);
}

QString TLanguageManager::GetResString(std::int32_t ResID) const
{
    return ResManager ? ResManager->GetResourceStr(ResID) : QString();
}

void TLanguageManager::SetStringResources(QWidget *Form) const
{
    if (!Form)
        return;
    if (const int formTag = tagOf(Form); formTag > 0) {
        const QString text = GetResString(formTag);
        if (!text.isEmpty())
            Form->setWindowTitle(text);
    }
    for (QObject *component : formComponents(Form)) {
        const int tag = tagOf(component);
        if (tag <= 0)
            continue;
        const QString text = GetResString(tag);
        // An empty text leaves the component's current text, so an id the library lacks keeps the
        // built-in text.
        if (!text.isEmpty())
            applyText(component, text);
    }
}
