#pragma once

// The site window's texts, beside the catalogue: see CInterfaceText's
// SiteOffset. nullptr for an offset outside them.
const char16_t* SiteText(int nOffset, bool bChinese);
