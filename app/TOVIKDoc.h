#pragma once

// The document holds nothing: projects are read and written by the view's
// own Open and Save, never through the document.
class CTOVIKDoc
{
public:
    bool OnNewDocument() { return true; }
};
