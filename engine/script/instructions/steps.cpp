// The step forms of the handlers, by instruction id, and the step loop the schedulers run: it
// takes the steps of the value and jump instructions inline (their bodies from forms.h), so a
// script's hot arithmetic costs no call per instruction.

#include <algorithm>
#include <iterator>
#include <vector>

#include "script/instructions/forms.h"
#include "script/instructions/handlers.h"
#include "script/instructions/instructions.h"
#include "script/script.h"
#include "script/slots.h"

using namespace operands;

#define YARV_VALUE_FORM(NAME, ...) uint32_t Step_##NAME(int32_t *record, uint32_t at);
#define YARV_JUMP_FORM YARV_VALUE_FORM
YARV_STEP_FORMS
#undef YARV_VALUE_FORM
#undef YARV_JUMP_FORM

namespace slots {

namespace {

// One per handler with a step form, in list order; 0 for the ids whose step is called.
enum Form : uint16_t {
    CALLED_STEP,
#define YARV_VALUE_FORM(NAME, ...) FORM_##NAME,
#define YARV_JUMP_FORM YARV_VALUE_FORM
    YARV_STEP_FORMS
#undef YARV_VALUE_FORM
#undef YARV_JUMP_FORM
    FORM_COUNT
};

std::array<Form, NUM_INSTRUCTIONS> Forms;

// Runs the body of the id's step form in the loop; the ids without one (or whose form is not
// listed) call their step.
struct Inline_Steps {
    [[gnu::always_inline]] static uint32_t Step(uint16_t id, int32_t *record, uint32_t at)
    {
        const Form form = Forms[id];
        // Every entry is a listed form: the switch needs no range test.
        if (form >= FORM_COUNT)
            __builtin_unreachable();
        switch (form) {
#define YARV_VALUE_FORM(NAME, ...) \
    case FORM_##NAME:              \
        __VA_ARGS__(record);       \
        return at + 1;
#define YARV_JUMP_FORM(NAME, ...) \
    case FORM_##NAME:             \
        return Step_To(__VA_ARGS__(record), at);
            YARV_STEP_FORMS
#undef YARV_VALUE_FORM
#undef YARV_JUMP_FORM
        default:
            return Steps[id](record, at);
        }
    }
};

void Run_Slot_Inline(FuncStruct *fs, const InstructionHandler *handlers, uint16_t slot)
{
    Run_Slot<Inline_Steps>(fs, handlers, slot);
}

uint32_t Step_Nothing(int32_t *, uint32_t at)
{
    return at + 1;
}

struct KnownHandler {
    InstructionHandler handler;
    StepHandler step;
    Form form;
};

// Filled before main: an id keeps its step only while its table holds the handler recorded here.
const bool Filled = [] {
#define YARV_VALUE_FORM(NAME, ...) {NAME, Step_##NAME, FORM_##NAME},
#define YARV_JUMP_FORM YARV_VALUE_FORM
    std::vector<KnownHandler> known = {YARV_STEP_FORMS{Func_DoNothing, Step_Nothing, CALLED_STEP}};
#undef YARV_VALUE_FORM
#undef YARV_JUMP_FORM
    const auto byHandler = [](const KnownHandler &a, const KnownHandler &b) {
        return std::less<InstructionHandler>()(a.handler, b.handler);
    };
    std::sort(known.begin(), known.end(), byHandler);
    for (size_t id = 0; id < NUM_INSTRUCTIONS; id++) {
        const KnownHandler wanted{GameFuncs[id], nullptr, CALLED_STEP};
        auto found = std::lower_bound(known.begin(), known.end(), wanted, byHandler);
        if (found != known.end() && found->handler == wanted.handler) {
            Known_Handlers[id] = found->handler;
            Steps[id] = found->step;
            Forms[id] = found->form;
        }
    }
    Slot_Runner = Run_Slot_Inline;
    return true;
}();

} // namespace

} // namespace slots
