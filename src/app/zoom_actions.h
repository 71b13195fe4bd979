#pragma once
// The zoom commands the layout and sheet views share: one per fixed step
// ("act25" … "act400", captioned "25%" …) and "actAutoScale" ("自動(&A)"),
// checkable in one group, each carrying its step (0 for automatic) in the
// "zoom" property.

#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <span>
#include <string>

class QAction;
class QObject;

namespace orvella {

// make creates an action with a name and a caption; choose is called with
// the chosen step, 0 for automatic.
void AddZoomActions(QObject* owner, std::span<const int32_t> steps,
                    const std::function<QAction*(const char* name, const QString& caption)>& make,
                    const std::function<void(int32_t)>& choose);

// Checks the zoom command of the zoom in force among actions.
void CheckZoomAction(const std::map<std::string, QAction*>& actions, bool automatic, int32_t scale);

}  // namespace orvella
