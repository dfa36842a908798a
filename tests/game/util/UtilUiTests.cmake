vx_add_test(util_ui_tests SOURCES LevelManagerLockTest.cpp LIBS vx_game_util)
