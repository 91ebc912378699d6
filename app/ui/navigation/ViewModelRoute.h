#pragma once

#include "ui/navigation/Navigator.h"

namespace plovaxen {

// Opens `view` with `model` as its property "model" and hands the model to the route, which
// deletes it once the view has played its way out: a view never outlives its view-model, and a
// flow never has to delete it.
RouteResult openWithModel(Navigator& navigator, Route::Kind kind, const QUrl& view, QObject* model,
                          QObject* owner = nullptr);

}  // namespace plovaxen
