// Keeps the window library non-empty until its first window arrives.
namespace kemrul { void uiLibraryAnchor() {} }
