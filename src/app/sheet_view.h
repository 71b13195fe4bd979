#pragma once
// TfrmSheet: the sheet view, the second view the main window hosts. It
// shows the whole paper of the current sheet with the design of every face,
// lets the user pick a face, carry a face's design to another face (by
// dragging, Shift to move, or through the clipboard), clear a face, and
// manage the document's sheets: add, delete, copy, reorder and rename.
// Changes to face designs can be undone within the view.

#include "app/hosted_view.h"
#include "drawing/action_list.h"
#include "graphics/graphics_types.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class QAction;
class QMenu;
class QScrollArea;
class QToolBar;

namespace orvella {

class TDOList;
class TDrawSiteWidget;
class TLOFaceForSheet;
class TSheetTabs;
struct TSiteMouseEvent;

class TfrmSheet : public THostedView {
public:
    explicit TfrmSheet(QWidget* parent = nullptr);
    ~TfrmSheet() override;

    // --- the main window's calls ---
    // Builds the view anew from the document.
    void ShowDocument(TLabelData& data) override;
    void ResetView() override;
    QList<QMenu*> Menus() const override { return menus_; }
    QList<QAction*> ViewMenuActions() const override { return viewActions_; }

    // --- zoom (the layout view's steps) ---
    int32_t Zoom() const;
    bool AutoZoom() const { return autoZoom_; }
    // A fixed zoom, or 0 for automatic.
    void SetZoom(int32_t scale);
    // The zoom the next sheet view starts with: 0 for automatic.
    static int32_t RememberedZoom();
    static void ForgetZoom();

    // --- commands ---
    void CopyFace();
    void CutFace();
    void PasteFace();
    void ClearFace();
    void AddSheet();
    void DeleteSheet();
    void CopySheet();
    void MoveSheet();
    void RenameSheet();
    void Undo();
    void Redo();
    // Enables the commands for the current state.
    void UpdateCommands();

    // The clipboard format of a face design: the application title followed
    // by ".SheetLabel", as a MIME type.
    static QString ClipboardFormat();

    // --- parts, for the program's tests and tools ---
    TDrawSite& Site() const { return *site_; }
    TDrawSiteWidget* SiteWidget() const { return siteWidget_; }
    QScrollArea* ScrollBox() const { return scrollBox_; }
    TSheetTabs* SheetTabs() const { return tabs_; }
    TLabelData* Document() const { return data_; }
    const std::vector<TLOFaceForSheet*>& Faces() const { return faces_; }
    QAction* Action(const std::string& name) const;
    const TActionList& History() const { return history_; }
    int DragSource() const { return dragSource_; }
    int DropTarget() const { return dropTarget_; }

protected:
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Construction and commands (sheet_commands.cpp).
    void createActions();
    void createMenus();
    QToolBar* createToolBar();
    QAction* addAction(const char* name, const QString& caption, const char* shortcut = "");
    void mainAction(const char* name);
    void showContextMenu(QPoint device, QPoint globalPos);
    // Asks before copying a design made for a face of size source onto
    // target; true to go on.
    bool confirmCopy(TSize source, int target);
    // Runs change as one undo step over the faces it touches.
    void recordFaces(std::vector<int> faces, const char* caption, const std::function<void()>& change);
    bool askDeleteFace();
    // The sheet order dialog; with withCopy an entry for the copy comes
    // last. False when cancelled, else order holds the chosen order.
    bool askSheetOrder(const QString& title, bool withCopy, std::vector<int>& order);
    void clearCurrentFace(const char* caption);
    // Puts the current face's design on the clipboard: false when the face
    // holds nothing; raises when the design is not there afterwards.
    bool copyCurrentFace();
    void reportFailure();

    // The view (sheet_view.cpp).
    void rebuild();
    void fillSheetTabs();
    void sheetChanged(int index);
    void applyZoom();
    void mouseDown(const TSiteMouseEvent& event);
    void mouseMove(const TSiteMouseEvent& event);
    void mouseUp(const TSiteMouseEvent& event);
    void doubleClick();
    int faceAt(TPoint device) const;
    int currentFace() const;
    bool currentFaceHasObjects() const;
    TSize faceSize(int face) const;
    void setDropTarget(int face, bool move);
    // Ends a face drag: outline, highlight, source and target.
    void cancelDrag();
    void shiftChanged(bool held);

    TLabelData* data_ = nullptr;
    std::unique_ptr<TDrawSite> site_;
    TDrawSiteWidget* siteWidget_ = nullptr;
    QScrollArea* scrollBox_ = nullptr;
    TSheetTabs* tabs_ = nullptr;
    std::vector<TLOFaceForSheet*> faces_;
    std::map<std::string, QAction*> actions_;
    QList<QMenu*> menus_;
    QList<QAction*> viewActions_;
    TActionList history_;
    int dragSource_ = -1;
    int dropTarget_ = -1;
    bool autoZoom_ = true;
    bool rebuilding_ = false;
};

}  // namespace orvella
