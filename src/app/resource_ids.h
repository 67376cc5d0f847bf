// Identifiers of the resources in tarvik.rc.
#pragma once

#define IDI_TARVIK 1
#define IDB_BANNER 100
#define IDB_TREE_IMAGES 101
