set(LAYERS "Models" "Export" "App" "Export/Sheet Sidebar Help")
