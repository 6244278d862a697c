#pragma once

// The panel window's texts about its file, undo and help, beside the
// catalogue: see CInterfaceText's WindowOffset. nullptr for an offset outside
// them.
const char16_t* WindowText(int nOffset, bool bChinese);
