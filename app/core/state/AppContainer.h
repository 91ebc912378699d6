#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <typeindex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace plovaxen {

// Reading a provider that was neither injected nor can make its own value.
class ProviderError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The one typed container of the application's shared state and services. A provider is a type
//
//   struct SettingsProvider {
//       using Value = SettingsNotifier;
//       static std::shared_ptr<Value> create(AppContainer& container);
//   };
//
// whose value is made on first read and kept for the container's life. Injected values replace
// the create function. A provider whose value joins services of several layers declares a create
// function that fails until the composition root wires one in (wire<P>); the layer that declares
// it never sees what it is built from. Values are destroyed in reverse order of creation.
class AppContainer {
public:
    AppContainer() = default;
    ~AppContainer();
    AppContainer(const AppContainer&) = delete;
    AppContainer& operator=(const AppContainer&) = delete;

    template <class P>
    typename P::Value& read() {
        return *share<P>();
    }

    // The value with shared ownership, for services that keep another service.
    template <class P>
    std::shared_ptr<typename P::Value> share() {
        const std::type_index key(typeid(P));
        if (auto found = values_.find(key); found != values_.end())
            return std::static_pointer_cast<typename P::Value>(found->second);
        if (!creating_.insert(key).second)
            throw std::logic_error(std::string("Provider depends on itself: ") + typeid(P).name());
        struct Done {
            std::unordered_set<std::type_index>& creating;
            std::type_index key;
            ~Done() { creating.erase(key); }
        } done{creating_, key};
        std::shared_ptr<typename P::Value> value;
        if (const auto wired = wired_.find(key); wired != wired_.end())
            value = std::static_pointer_cast<typename P::Value>(wired->second(*this));
        else
            value = P::create(*this);
        store(key, value);
        return value;
    }

    // Replaces the provider's create function; only before its first read.
    template <class P>
    void wire(std::function<std::shared_ptr<typename P::Value>(AppContainer&)> create) {
        const std::type_index key(typeid(P));
        if (values_.contains(key)) throw std::logic_error(std::string("Provider already made: ") + typeid(P).name());
        wired_[key] = [create = std::move(create)](AppContainer& container) -> std::shared_ptr<void> {
            return create(container);
        };
    }

    template <class P>
    void inject(std::shared_ptr<typename P::Value> value) {
        const std::type_index key(typeid(P));
        if (values_.contains(key)) throw std::logic_error(std::string("Provider already set: ") + typeid(P).name());
        store(key, std::move(value));
    }

    template <class P>
    bool has() const {
        return values_.contains(std::type_index(typeid(P)));
    }

private:
    void store(std::type_index key, std::shared_ptr<void> value);

    std::unordered_map<std::type_index, std::shared_ptr<void>> values_;
    std::unordered_map<std::type_index, std::function<std::shared_ptr<void>(AppContainer&)>> wired_;
    std::vector<std::type_index> order_;
    std::unordered_set<std::type_index> creating_;
};

// A create function for providers that must be injected: fails with `message`.
template <class Value>
std::shared_ptr<Value> requireInjection(const char* message) {
    throw ProviderError(message);
}

// A shared_ptr that does not own: for values that outlive the container (the system clock).
template <class Value>
std::shared_ptr<Value> unowned(Value& value) {
    return std::shared_ptr<Value>(&value, [](Value*) {});
}

}  // namespace plovaxen
