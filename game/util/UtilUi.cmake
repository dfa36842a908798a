# The level-select screen's library, kept apart from the other scene utilities.
add_library(vx_game_util_ui LevelButton.cpp LevelManagerLock.cpp RegisterUtilUiComponents.cpp)
target_include_directories(vx_game_util_ui PUBLIC ${VX_ROOT})
target_link_libraries(vx_game_util_ui PUBLIC vx_engine vx_ui vx_warnings)
