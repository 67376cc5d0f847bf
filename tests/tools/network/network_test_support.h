// Helpers of the network tools' window tests: a started copy of the sleeper fixture and row lookup by PID.
#pragma once

#include "gui_test_support.h"
#include "sleeper.h"
#include "temp_dir.h"
#include "window_picture.h"
#include "ui/list_view.h"

#include <windows.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace tarvik::test {

inline int RowOfPid(const ui::ListView& list, int pidColumn, DWORD pid) {
    for (int row = 0; row < list.Count(); ++row)
        if (list.Text(row, pidColumn) == std::to_wstring(pid))
            return row;
    return -1;
}

inline std::wstring Lower(std::wstring text) {
    for (wchar_t& c : text)
        c = static_cast<wchar_t>(towlower(c));
    return text;
}

} // namespace tarvik::test
