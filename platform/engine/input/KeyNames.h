#pragma once

#include <set>
#include <string>

namespace engine {

// Every key name the device layer reports, spelt as it reports them ("A", "Return", "Left Shift", "F3"): the
// keys of a desktop keyboard. Input steps of a script that name a key are checked against it.
const std::set<std::string>& keyNames();

} // namespace engine
