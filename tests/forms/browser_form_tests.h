// The form test classes, each registered by its own file.
#pragma once

#include <QObject>

#include <functional>
#include <memory>
#include <vector>

namespace corvanta::forms {

using TestFactory = std::function<std::unique_ptr<QObject>()>;
std::vector<TestFactory>& testClasses();

// Registers a test class at start-up: static const bool registered = registerTest<T>();
template <typename T>
bool registerTest() {
    testClasses().push_back([] { return std::make_unique<T>(); });
    return true;
}

}  // namespace corvanta::forms
