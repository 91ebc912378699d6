/*
 * Records the key of each stored value in order, because an unordered map alone could not release
 * the newest first.
 */
#include "core/state/AppContainer.h"

namespace plovaxen {

AppContainer::~AppContainer() {
    for (auto it = order_.rbegin(); it != order_.rend(); ++it) values_.erase(*it);
}

void AppContainer::store(std::type_index key, std::shared_ptr<void> value) {
    values_.emplace(key, std::move(value));
    order_.push_back(key);
}

}  // namespace plovaxen
