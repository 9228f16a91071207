/*
 * Builds one Member per entry of the SCREEN_CONVERTERS table, named by its kind, width, height and
 * depth, and finds members by that name.
 */
#include "converter_members.h"

#include <stdexcept>

void PrintTo(const Member &m, std::ostream *os)
{
    *os << m.name;
}

#define MEMBER_ENTRY(kind, w, h, depth) \
    Member{#kind "_" #w "_" #h "_" #depth, SCREEN_CONVERTER_NAME(kind, w, h, depth), Kind::kind, \
           w, h, depth},
const std::vector<Member> AllMembers = {SCREEN_CONVERTERS(MEMBER_ENTRY)};
#undef MEMBER_ENTRY

const Member &Named(const std::string &name)
{
    for (const Member &m : AllMembers)
        if (m.name == name)
            return m;
    // An unknown name throws instead of returning a reference.
    throw std::runtime_error("no converter " + name);
}
