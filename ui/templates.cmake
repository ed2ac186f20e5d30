target_sources(ui PRIVATE
    TemplateManager.h TemplateManager.cpp
    DesignWindow.h DesignWindow.cpp)
