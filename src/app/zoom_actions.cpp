/*
 * Builds one checkable action per zoom step plus an automatic one, all in one exclusive
 * QActionGroup owned by owner. CheckZoomAction later checks whichever action's stored step matches
 * the zoom in force.
 */
#include "app/zoom_actions.h"

#include <QAction>
#include <QActionGroup>

namespace orvella {

void AddZoomActions(QObject* owner, std::span<const int32_t> steps,
                    const std::function<QAction*(const char* name, const QString& caption)>& make,
                    const std::function<void(int32_t)>& choose)
{
    auto* group = new QActionGroup(owner);
    const auto add = [&](const std::string& name, const QString& caption, int32_t step) {
        QAction* zoom = make(name.c_str(), caption);
        zoom->setCheckable(true);
        zoom->setProperty("zoom", step);
        group->addAction(zoom);
        // choose and step are captured by value because the connection outlives this call, and
        // add's by-reference captures end when it returns.
        QObject::connect(zoom, &QAction::triggered, owner, [choose, step] { choose(step); });
    };
    for (int32_t step : steps)
        add("act" + std::to_string(step), QStringLiteral("%1%").arg(step), step);
    add("actAutoScale", QStringLiteral("自動(&A)"), 0);
}

void CheckZoomAction(const std::map<std::string, QAction*>& actions, bool automatic, int32_t scale)
{
    for (const auto& [name, action] : actions)
        if (const QVariant zoom = action->property("zoom"); zoom.isValid())
            action->setChecked(zoom.toInt() == (automatic ? 0 : scale));
}

}  // namespace orvella
