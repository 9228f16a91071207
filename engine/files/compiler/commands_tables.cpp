// The tables of the class-selecting operand readers: the instruction id of every combination of
// operand kinds and classes a reader can meet. A negative entry is the instruction for the two
// operands the other way round (the reader exchanges words 1 and 2); 0 marks a combination with
// no instruction, which the readers refuse. Operand classes: 0 register, 1 player variable,
// 2 object value, 3 constant.
#include "files/compiler/compiler.h"

// Index: first position x 6 + second position x 3 + destination class (positions 0 player, 1 object).
const int16_t Commands_GetAngle_Pos[12] = {
    /*   0 */   387,   415,   443,   388,   416,   444,
    /*   6 */   389,   417,   445,   390,   418,   446,
};

// Index: kind x 3 + destination class (0 player, 1 object).
const int16_t Commands_GetAngle_Vel[6] = {
    /*   0 */   391,   419,   447,   392,   420,   448,
};

// Index: first position x 6 + second position x 3 + destination class (positions 0 player, 1 object).
const int16_t Commands_GetDist_Pos[12] = {
    /*   0 */   393,   421,   449,   394,   422,   450,
    /*   6 */   395,   423,   451,   396,   424,   452,
};

// Index: kind x 3 + destination class (0 player, 1 object).
const int16_t Commands_GetDist_Vel[6] = {
    /*   0 */   397,   425,   453,   398,   426,   454,
};

// Index: speed class x 12 + angle class x 3 + destination class.
const int16_t Commands_SplitVector[48] = {
    /*   0 */   409,   437,   465,   407,   435,   463,   408,   436,   464,   410,   438,   466,
    /*  12 */   401,   429,   457,   399,   427,   455,   400,   428,   456,   402,   430,   458,
    /*  24 */   405,   433,   461,   403,   431,   459,   404,   432,   460,   406,   434,   462,
    /*  36 */   413,   441,   469,   411,   439,   467,   412,   440,   468,   414,   442,   470,
};

// Index: speed class x 12 + angle class x 3 + destination class.
const int16_t Commands_GetVectorX[48] = {
    /*   0 */   863,   879,   895,   861,   877,   893,   862,   878,   894,   864,   880,   896,
    /*  12 */   855,   871,   887,   853,   869,   885,   854,   870,   886,   856,   872,   888,
    /*  24 */   859,   875,   891,   857,   873,   889,   858,   874,   890,   860,   876,   892,
    /*  36 */   867,   883,   899,   865,   881,   897,   866,   882,   898,   868,   884,   900,
};

// Index: speed class x 12 + angle class x 3 + destination class.
const int16_t Commands_GetVectorY[48] = {
    /*   0 */   911,   927,   943,   909,   925,   941,   910,   926,   942,   912,   928,   944,
    /*  12 */   903,   919,   935,   901,   917,   933,   902,   918,   934,   904,   920,   936,
    /*  24 */   907,   923,   939,   905,   921,   937,   906,   922,   938,   908,   924,   940,
    /*  36 */   915,   931,   947,   913,   929,   945,   914,   930,   946,   916,   932,   948,
};

// Index: wrap x 6 + kind x 3 + destination class (kinds 0 player, 1 object).
const int16_t Commands_GetHotspot[12] = {
    /*   0 */   333,   331,   326,   332,   330,   329,
    /*   6 */  1228,  1230,  1232,  1229,  1231,  1233,
};

// Index: wrap x 6 + kind x 3 + destination class (kinds 0 player, 1 object).
const int16_t Commands_GetHotspotX[12] = {
    /*   0 */   966,   968,   970,   967,   969,   971,
    /*   6 */  1234,  1236,  1238,  1235,  1237,  1239,
};

// Index: wrap x 6 + kind x 3 + destination class (kinds 0 player, 1 object).
const int16_t Commands_GetHotspotY[12] = {
    /*   0 */   972,   974,   976,   973,   975,   977,
    /*   6 */  1240,  1242,  1244,  1241,  1243,  1245,
};

// Index: wrap x 6 + kind x 3 + destination class (kinds 0 player, 1 object).
const int16_t Commands_GetMainBound[12] = {
    /*   0 */   960,   962,   964,   961,   963,   965,
    /*   6 */  1222,  1224,  1226,  1223,  1225,  1227,
};

// Index: source class x 3 + destination class.
const int16_t Commands_GetTileInfo[9] = {
    /*   0 */   827,   832,   837,
    /*   3 */   828,   833,   838,
    /*   6 */   829,   834,   839,
};

// Index: kind x 3 + destination class (0 player, 1 object).
const int16_t Commands_GetTileInfo_Hotspot[6] = {
    /*   0 */   830,   835,   840,
    /*   3 */   831,   836,   841,
};

// Index: source class x 3 + destination class.
const int16_t Commands_GetTiledObjInfo[9] = {
    /*   0 */  1202,  1207,  1212,
    /*   3 */  1203,  1208,  1213,
    /*   6 */  1204,  1209,  1214,
};

// Index: kind x 3 + destination class (0 player, 1 object).
const int16_t Commands_GetTiledObjInfo_Hotspot[6] = {
    /*   0 */  1205,  1210,  1215,
    /*   3 */  1206,  1211,  1216,
};

// Index: type x 16 + direction x 4 + source class.
const int16_t Commands_ShovePlayer[80] = {
    /*   0 */  1124,  1125,  1126,  1127,  1128,  1129,  1130,  1131,  1195,  1196,  1197,  1198,  1120,  1121,  1122,  1123,
    /*  16 */  1186,     0,     0,     0,  1187,     0,     0,     0,  1188,     0,     0,     0,     0,     0,     0,     0,
    /*  32 */  1189,     0,     0,     0,  1190,     0,     0,     0,  1191,     0,     0,     0,     0,     0,     0,     0,
    /*  48 */  1192,     0,     0,     0,  1193,     0,     0,     0,  1194,     0,     0,     0,     0,     0,     0,     0,
    /*  64 */  1182,     0,     0,     0,     0,     0,     0,     0,     0,     0,     0,     0,     0,     0,     0,     0,
};

// Index: plane kind x 6 + parallax kind x 2 + offset kind.
const int16_t Commands_PlaneAdjust[18] = {
    /*   0 */  1263,  1264,  1265,  1266,  1271,  1272,
    /*   6 */  1267,  1268,  1269,  1270,  1273,  1274,
    /*  12 */  1275,  1276,  1277,  1278,  1279,  1280,
};

// Index: element size x 3 + variable class.
const int16_t Commands_FileRead[9] = {
    /*   0 */  1451,  1454,  1457,
    /*   3 */  1452,  1455,  1458,
    /*   6 */  1453,  1456,  1459,
};

// Index: element size x 3 + variable class.
const int16_t Commands_FileWrite[9] = {
    /*   0 */  1460,  1463,  1466,
    /*   3 */  1461,  1464,  1467,
    /*   6 */  1462,  1465,  1468,
};

// Index: destination class.
const int16_t Commands_SetRange[3] = {
    /*   0 */  1281,  1282,  1283,
};

// Index: (0 registers, 1 constants) x 3 + destination class.
const int16_t Commands_Rand[6] = {
    /*   0 */  1173,  1174,  1175,
    /*   3 */  1170,  1171,  1172,
};

// Index: pointer kind x 3 + destination class.
const int16_t Commands_GetPtr[12] = {
    /*   0 */   978,   980,   982,
    /*   3 */   979,   981,   983,
    /*   6 */   984,   986,   988,
    /*   9 */   985,   987,   989,
};

// Index: target x 3 + source class (targets 0 player, 1 object, 2 projectile).
const int16_t Commands_SetPtr[12] = {
    /*   0 */  1429,  1430,  1431,
    /*   3 */  1199,  1200,  1201,
    /*   6 */  1219,  1220,  1221,
    /*   9 */     0,     0,     0,
};

// Index: delay class.
const int16_t Commands_AniSetDelay[4] = {1394, 1392, 1393, 81};
