// Pin definitions, machine definitions and the machine-control configuration import: each file
// is refused with the documented error or read; a machine definition names only the four axes;
// a read that succeeded gives the same result when repeated.
#include "FuzzSupport.h"

#include "base/Error.h"
#include "files/MachineDefinition.h"
#include "files/PelmarImport.h"
#include "files/PinDefinition.h"

using namespace kemrul;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    fuzz::setUp();
    if (size < 1)
        return 0;
    const QString path = fuzz::inputFile(data + 1, size - 1);
    switch (data[0] % 3) {
    case 0: {
        try {
            const UiSteps steps = ReadPinDefinition(path);
            FUZZ_CHECK(ReadPinDefinition(path).size() == steps.size());
        } catch (const Error &) {
        }
        break;
    }
    case 1: {
        try {
            const auto motors = ReadMachineMotors(path);
            FUZZ_CHECK(motors.has_value());
            for (const MachineMotor &m : *motors)
                FUZZ_CHECK(m.axis >= 0 && m.axis < 4);
        } catch (const Error &) {
        }
        break;
    }
    default: {
        PelmarInputs inputs;
        UiSteps steps;
        try {
            const bool ok = ReadConfigurationFile(path, inputs, steps);
            PelmarInputs again;
            UiSteps againSteps;
            FUZZ_CHECK(ReadConfigurationFile(path, again, againSteps) == ok);
            FUZZ_CHECK(again.names == inputs.names && again.enabled == inputs.enabled && again.polarity == inputs.polarity);
            for (const QString &name : inputs.names)
                FUZZ_CHECK(fuzz::wholeCharacters(name));
        } catch (const Error &) {
        }
        break;
    }
    }
    return 0;
}
