// The plane-adjust handlers, one entry per instruction id 1263-1280 in id order, listed once so
// that declarations and definitions cannot drift apart: (plane source, offset, amount source).
// LayerR: the plane in a register; LayerC: the plane as compiled; LayerT: the plane whose effect
// function runs. ParalaxR, ParalaxC: an entry of its offset table, in a register or as compiled;
// Single: its cross offset. OffsetR, OffsetC: the amount in a register or as compiled.
#pragma once

#define PLANE_ADJUST_HANDLERS(X)                                                                   \
    X(LayerR, ParalaxR, OffsetR) X(LayerR, ParalaxR, OffsetC)                                      \
    X(LayerR, ParalaxC, OffsetR) X(LayerR, ParalaxC, OffsetC)                                      \
    X(LayerC, ParalaxR, OffsetR) X(LayerC, ParalaxR, OffsetC)                                      \
    X(LayerC, ParalaxC, OffsetR) X(LayerC, ParalaxC, OffsetC)                                      \
    X(LayerR, Single, OffsetR) X(LayerR, Single, OffsetC)                                          \
    X(LayerC, Single, OffsetR) X(LayerC, Single, OffsetC)                                          \
    X(LayerT, ParalaxR, OffsetR) X(LayerT, ParalaxR, OffsetC)                                      \
    X(LayerT, ParalaxC, OffsetR) X(LayerT, ParalaxC, OffsetC)                                      \
    X(LayerT, Single, OffsetR) X(LayerT, Single, OffsetC)
