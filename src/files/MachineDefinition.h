#pragma once

#include "files/DefinitionFiles.h"

namespace kemrul {

constexpr DefinitionFormat MachineDefinitionFormat{".machdef", "Machine definition"};

} // namespace kemrul
