set(LAYERS "Models" "Export" "App" "Export(UI) Sidebar Help")
set(UI_SOURCES "${CMAKE_CURRENT_LIST_DIR}/Export/SheetView.cpp")
