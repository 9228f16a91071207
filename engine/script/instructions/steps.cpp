// The step forms of the handlers, by instruction id, for the step loop (slots.h).

#include <algorithm>
#include <iterator>
#include <vector>

#include "script/instructions/handlers.h"
#include "script/instructions/instructions.h"
#include "script/script.h"
#include "script/slots.h"

#define YARV_DECLARE_STEP(NAME) uint32_t Step_##NAME(int32_t *record, uint32_t at);
#define YARV_PAIR(NAME) {NAME, Step_##NAME},

namespace {
struct KnownHandler {
    InstructionHandler handler;
    slots::StepHandler step;
};
} // namespace

// Every handler that has a step form, listed once as the handler families are.
#define YARV_STEP_HANDLERS(X)                                                                   \
    ASSIGNMENT_HANDLERS(YARV_STEP_ASSIGNMENT)                                                   \
    REGISTER_DESTINATION_HANDLERS(YARV_STEP_REGISTER_FORM)                                      \
    VALUE_DESTINATION_HANDLERS(YARV_STEP_VALUE_FORM)                                            \
    BIT_HANDLERS(YARV_STEP_VALUE_FORM)                                                          \
    CONSTANT_LEFT_HANDLERS(YARV_STEP_CONSTANT_LEFT_FORM)                                        \
    COMPOUND_HANDLERS(YARV_STEP_COMPOUND_FORM)                                                  \
    IN_PLACE_HANDLERS(YARV_STEP_IN_PLACE_FORM)                                                  \
    FROM_SOURCE_HANDLERS(YARV_STEP_FROM_SOURCE_FORM)                                            \
    GET_ARRAY_HANDLERS(YARV_STEP_GET_ARRAY_FORM)                                                \
    PUT_ARRAY_HANDLERS(YARV_STEP_PUT_ARRAY_FORM)                                                \
    IF_HANDLERS(YARV_STEP_IF)                                                                   \
    WHILE_HANDLERS(YARV_STEP_WHILE)                                                             \
    FLAG_CLASSES(YARV_STEP_FLAGS)                                                               \
    X(Func_Else) X(Func_EndIf) X(Func_Forever) X(Func_BreakDo) X(Func_BreakCase) X(Func_GoTo)   \
    X(Func_Switch_Reg) X(Func_Switch_Chr) X(Func_Switch_Obj)                                    \
    X(Func_StateSwitch_Reg) X(Func_StateSwitch_Chr) X(Func_StateSwitch_Obj)

#define YARV_STEP_ASSIGNMENT(D, S) X(Func_##D##_Equ_##S)
#define YARV_STEP_REGISTER_FORM(A, OP, B) X(Func_##A##_##OP##_##B)
#define YARV_STEP_VALUE_FORM(D, A, OP, B) X(Func_##D##_Equ_##A##_##OP##_##B)
#define YARV_STEP_CONSTANT_LEFT_FORM(D, OP, B) X(Func_##D##_Equ_Const_##OP##_##B)
#define YARV_STEP_COMPOUND_FORM(D, OP, S) X(Func_##D##_##OP##Equ_##S)
#define YARV_STEP_IN_PLACE_FORM(OP, C) X(Func_##OP##_##C)
#define YARV_STEP_FROM_SOURCE_FORM(D, OP, S) X(Func_##D##_Equ_##OP##_##S)
#define YARV_STEP_GET_ARRAY_FORM(D, ARRAY, ELEMENT) X(Func_##D##_GetArray_##ARRAY##A_##ELEMENT##I)
#define YARV_STEP_PUT_ARRAY_FORM(ARRAY, ELEMENT, VALUE) X(Func_PutArray_##ARRAY##A_##ELEMENT##I_##VALUE##D)
#define YARV_STEP_IF(A, C, B) X(Func_If_##A##_##C##_##B)
#define YARV_STEP_WHILE(A, C, B) X(Func_While_##A##_##C##_##B)
#define YARV_STEP_FLAGS(N, K)                                                                   \
    X(Func_If_##N##Flag) X(Func_If_Not_##N##Flag) X(Func_Set_##N##Flag) X(Func_UnSet_##N##Flag) \
    X(Func_Flip_##N##Flag) X(Func_If_##N##Flag_ByReg) X(Func_If_Not_##N##Flag_ByReg)            \
    X(Func_Set_##N##Flag_ByReg) X(Func_UnSet_##N##Flag_ByReg) X(Func_Flip_##N##Flag_ByReg)

#define X YARV_DECLARE_STEP
YARV_STEP_HANDLERS(X)
#undef X

namespace slots {

namespace {

uint32_t Step_Nothing(int32_t *, uint32_t at)
{
    return at + 1;
}

// Filled before main: an id keeps its step only while its table holds the handler recorded here.
const bool Filled = [] {
#define X YARV_PAIR
    std::vector<KnownHandler> known = {YARV_STEP_HANDLERS(X){Func_DoNothing, Step_Nothing}};
#undef X
    const auto byHandler = [](const KnownHandler &a, const KnownHandler &b) {
        return std::less<InstructionHandler>()(a.handler, b.handler);
    };
    std::sort(known.begin(), known.end(), byHandler);
    for (size_t id = 0; id < NUM_INSTRUCTIONS; id++) {
        const KnownHandler wanted{GameFuncs[id], nullptr};
        auto found = std::lower_bound(known.begin(), known.end(), wanted, byHandler);
        if (found != known.end() && found->handler == wanted.handler) {
            Known_Handlers[id] = found->handler;
            Steps[id] = found->step;
        }
    }
    return true;
}();

} // namespace

} // namespace slots
