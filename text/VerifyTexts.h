#pragma once

// The texts of reading back and verifying a panel, beside the catalogue: see
// CInterfaceText's VerifyOffset. nullptr for an offset outside them.
const char16_t* VerifyText(int nOffset, bool bChinese);
