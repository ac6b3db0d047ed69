#include "stream/PaneRepaint.h"

#include <QAbstractTextDocumentLayout>
#include <QPlainTextEdit>
#include <QRectF>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace {
const char* const RepaintName = "morvanePaneRepaint";
} // namespace

void PaneRepaint::attach(QPlainTextEdit* pane)
{
    if (pane->findChild<PaneRepaint*>(QLatin1String(RepaintName), Qt::FindDirectChildrenOnly))
        return;
    QObject* control = nullptr;
    for (QObject* child : pane->children())
        if (child->inherits("QWidgetTextControl"))
            control = child;
    // The layout's requests reach the control, which hands them to the pane.
    QAbstractTextDocumentLayout* layout = pane->document()->documentLayout();
    if (!control || !QObject::disconnect(layout, SIGNAL(update(QRectF)), control, nullptr))
        return;
    new PaneRepaint(pane, control);
}

PaneRepaint::PaneRepaint(QPlainTextEdit* pane, QObject* control)
    : QObject(pane), pane(pane), control(control)
{
    setObjectName(QLatin1String(RepaintName));
    QTextDocument* document = pane->document();
    connect(document->documentLayout(), &QAbstractTextDocumentLayout::update, this,
            &PaneRepaint::asked);
    // The document reports an edit, then has it laid out, then says it is
    // done: what the layout asks for in between is that edit's repaint.
    // A format change reports its text as removed and added again.
    connect(document, &QTextDocument::contentsChange, this,
            [this](int from, int removed, int) { insertedAt = removed == 0 ? from : -1; });
    connect(document, &QTextDocument::contentsChanged, this, [this] { insertedAt = -1; });
}

void PaneRepaint::asked(const QRectF& rect)
{
    if (insertedAt < 0) {
        if (control)
            QMetaObject::invokeMethod(control, "updateRequest", Qt::DirectConnection,
                                      Q_ARG(QRectF, rect));
        return;
    }
    const QTextBlock block = pane->document()->findBlock(insertedAt);
    insertedAt = -1;
    QWidget* viewport = pane->viewport();
    const int top = block.isValid() ? qMax(0, pane->cursorRect(QTextCursor(block)).top()) : 0;
    if (top < viewport->height())
        viewport->update(0, top, viewport->width(), viewport->height() - top);
}
