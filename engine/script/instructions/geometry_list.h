// The tile, tiled-object, bound, hot-spot and pointer handlers, listed once so that declarations and
// definitions cannot drift apart: one member per destination class (Reg, Chr, Obj) and per source.
#pragma once

#include "script/instructions/vector_list.h"

// (destination, point source): Func_{D}_Get_Tile_Info_From_{S} and Func_{D}_Get_TiledObj_Info_From_{S}.
#define TILE_QUERY_MEMBERS(X, D) X(D, Reg) X(D, Chr) X(D, Obj) X(D, Chr_Hotspot) X(D, Obj_Hotspot)
#define TILE_QUERY_HANDLERS(X) VECTOR_DESTINATIONS(X, TILE_QUERY_MEMBERS)

// (destination, owner): Func_{D}_Equ_{O}_MainBound, _HotspotX, _HotspotY and their _Wrapped forms,
// Func_{D}_Equ_{O}_Hotspot_Wrapped, Func_{D}_Equ_Pointer_Curr_{O} and Func_{D}_Equ_Pointer_Locked_{O}.
#define GETTER_MEMBERS(X, D) X(D, Chr) X(D, Obj)
#define GETTER_HANDLERS(X) VECTOR_DESTINATIONS(X, GETTER_MEMBERS)
