<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="en">
<context>
    <name>Alerts</name>
    <message>
        <source>Display Name: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Type: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sources: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Created: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cpu: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cpu Usage</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Memory: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Physical</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Swap</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Disk: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>IO Read</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>IO Write</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Network: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rcvd</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sent</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Running</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Notify when process state is Z(Zombie)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 Partition: higher than %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Occurred Time: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ignore</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Performance</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Process</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Disk</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Info</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Minor</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Major</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Critical</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Information alert</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Minor alert</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Major alert</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Critical alert</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Memory Usage</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Disk Usage</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Network Usage</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CertificateTrust</name>
    <message>
        <source>The agent of &quot;%1&quot; (%2:%3) presents a certificate that no certificate authority of this computer vouches for (%4).

SHA-256 fingerprint of its certificate:
%5

Compare it with the fingerprint on that host: korva-agent prints it when it makes its certificate and logs it at every start. A different fingerprint means someone may be listening in between.

Trust this certificate for this host from now on?</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CpuChartViewer</name>
    <message>
        <source>User</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nice</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sys</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>System</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Idle</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CpuHistoryChartViewer</name>
    <message>
        <source>CPU History: #%1, unit: %</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CpuListModel</name>
    <message>
        <source>Processor</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>User%</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nice%</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sys%</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Idle%</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CpuPieChartViewer</name>
    <message>
        <source>CPU Usage: #%1, unit %</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>User %1%</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nice %1%</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sys %1%</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Idle %1%</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DiskIoChartViewer</name>
    <message>
        <source>Read IO</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Write IO</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1, unit: issued</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DiskPerformanceChartViewer</name>
    <message>
        <source>Use</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DiskUsePieViewer</name>
    <message>
        <source>Used</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1, unit: Bytes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Used %1%</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Free %1%</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Folders</name>
    <message>
        <source>Unable to create directory</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>LoadHistoryChartViewer</name>
    <message>
        <source>1min</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>5min</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>15min</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>System Load%: 1min, 5min, 15min</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MemoryChartViewer</name>
    <message>
        <source>Physical</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Swap</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MemoryHistoryChartViewer</name>
    <message>
        <source>Physical Memory History, unit: KBytes</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MemoryListModel</name>
    <message>
        <source>type</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>K-total</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>K-used</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>K-free</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>K-shared</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>K-buffers</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>K-cached</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MemoryListViewer</name>
    <message>
        <source>Mem</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Swap</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>VM</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MemoryPieChartViewer</name>
    <message>
        <source>Swap</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Physical</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Swap Memory Stat, unit: KBytes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Physical Memory, unit: KBytes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Used %1%</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Free %1%</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Buff/Cache %1%</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ModuleListModel</name>
    <message>
        <source>Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Size</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>UsedBy</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Description</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MonitorView</name>
    <message>
        <source>System</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Devices</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CPU</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Memory</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Partitions</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Network Interfaces</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Process Statistics</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Process List</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>NetworkChartViewer</name>
    <message>
        <source>Send Bytes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Receive Bytes</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>NetworkHistoryChartViewer</name>
    <message>
        <source>iface: %1, unit: byte</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>NetworkListModel</name>
    <message>
        <source>Iface</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rbytes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rpackets</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rerrs</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rdrop</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rfifo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sbytes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Spackets</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Serrs</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sdrop</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sfifo</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PartitionListModel</name>
    <message>
        <source>File System</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Size</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Used</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Avail</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Use%</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mount</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Type</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Major</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Minor</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BBlocks</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BSize</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BFree</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BAvail</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rio</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rmerge</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rsect</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ruse</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Wio</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Wmerge</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Wsect</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Wuse</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Running</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Use</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Aveq</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ProcessColumns</name>
    <message>
        <source>CMD</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>User</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PID</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PRIORITY</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>NICE</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>VIRT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>RES</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SHR</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>S</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%CPU</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%MEM</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>TIME+</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ProcessStatisticsModel</name>
    <message>
        <source>Process Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Status</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Count</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Total CPU%</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Total Mem%</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ReportChart</name>
    <message>
        <source>CPU History: all processors, unit: %</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ReportListModel</name>
    <message>
        <source>Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Begin Date</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>End Date</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Modified</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>StoreFile</name>
    <message>
        <source>Invalid Base64 Character</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invalid file format</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Groups nested too deeply</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>View items nested too deeply</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>View groups nested too deeply</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stream read error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Wrong alert format</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Wrong alert stream version</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Wrong option format</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Wrong option stream version</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>List index out of bounds (%1)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SysLogListModel</name>
    <message>
        <source>Timestamp</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hostname</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Process</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Message</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TKCommandTool</name>
    <message>
        <source>Input parameters</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The tool &quot;%1&quot; names no program.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The tool &quot;%1&quot; cannot run: the program &quot;%2&quot;, which the terminal &quot;%3&quot; is to run, was not found.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The tool &quot;%1&quot; cannot run: the program &quot;%2&quot; does not exist or is not executable.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The tool &quot;%1&quot; cannot run: the program &quot;%2&quot; was not found in the search path (PATH).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Install it, or change the tool in Tools, Organize Tools.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Parameters of %1:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Parameters of %1 for %2:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The tool &quot;%1&quot; cannot run: the program &quot;%2&quot; could not be started (%3).</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TKHostOption</name>
    <message>
        <source>System Load</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cpu</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Memory</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Disk</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Network</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Process</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Syslog</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TKPmdList</name>
    <message>
        <source>Invalid report response format</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TKPmdLists</name>
    <message>
        <source>Cannot open file &quot;%1&quot;. %2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TKReport</name>
    <message>
        <source>Average System Load</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Average Cpu Usage</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Average Memory Usage</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Average Disk Usage</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Average Network Device Usage</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Process</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TKReportDocument</name>
    <message>
        <source>Page %1 of %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Report</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Report Date: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Korva server performance report</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Host Information</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Display Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Address</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Port</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>User Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Report Information</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start Date</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stop Date</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Created Time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Report from %1 to %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>System load history</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Average System Load Information</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Average 1min</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Average 5min</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Average 15min</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Memory history</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Average Mem Information</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mem K-total</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mem K-used</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mem K-free</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mem K-buffers</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mem K-cached</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Average Swap Information</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Swap K-total</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Swap K-used</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Swap K-free</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Average VM Information</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>VM K-total</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>VM K-used</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>VM K-free</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>There is no pmd data</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CPU Information</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Processor</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Average User</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Average Nice</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Average Sys</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Average Idle</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CPU history, all processors</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CPU history #%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 Partition Information</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mount</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File System</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Size</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Used</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Avail</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Used%</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Read IO</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Write IO</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 Interface Information</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Interface</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rbytes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rpackets</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rerrs</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rdrop</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sbytes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Spackets</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Serrs</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sdrop</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1, unit: bytes</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TKReportRun</name>
    <message>
        <source>Connecting... %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>There is no report data</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reporting... %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Create report failed.<byte value="xd"/>
<byte value="xd"/>
%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Saving data...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save report data failed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Report completed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The connection to %1 was lost</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TKSession</name>
    <message>
        <source>%1@%2 connect failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Disconnected %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TKViewItem</name>
    <message>
        <source>%1 of %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 of %2@%3</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TLmAutoUpdateEngine</name>
    <message>
        <source>Cannot write &quot;%1&quot;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot replace &quot;%1&quot;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ready to update</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Download Information</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Analysis Information</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Download Files</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Apply Updates</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot read the update manifest</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Update refused: the manifest&apos;s publication number %1 is lower than %2, the one last applied</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Update refused: %1 and %2 are both downloaded as %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot keep the update&apos;s publication number in &quot;%1&quot;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Update refused: %1 %2 is older than the installed %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot create destination directory.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot find downloaded file.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unknown update type</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Update refused: the manifest gives no SHA-256 digest for %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TLmDownloader</name>
    <message>
        <source>Cannot create the target directory</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot use the download folder &quot;%1&quot;. %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Update refused: the download folder &quot;%1&quot; is not private: &quot;%2&quot; belongs to another user</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Update refused: the download folder &quot;%1&quot; is not private: other users can change &quot;%2&quot;</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TLmHTTPDownloader</name>
    <message>
        <source>The HTTP client cannot start</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Only http:// and https:// addresses are downloaded: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot create file &quot;%1&quot;. %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot write file &quot;%1&quot;</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>UpdateManifest</name>
    <message>
        <source>&apos;%1&apos; is not a valid integer value</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not a valid SHA-256 digest</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invalid update manifest: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not a valid publication number</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Update refused: the manifest gives no SHA-256 digest for %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>UpdateVerify</name>
    <message>
        <source>Update signature check failed for %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the file cannot be read</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no signature</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the trusted key is no Ed25519 public key</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the signature cannot be checked</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>invalid signature</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot read &quot;%1&quot;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The SHA-256 digest cannot be computed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Update refused: %1 does not match its SHA-256 digest in the signed manifest</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>korva</name>
    <message>
        <source>&amp;End Process</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Kill Process</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Renice...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy &amp;PID</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Filter by name, user or PID</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Filter processes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Process count</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Last action</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 running · CPU %2 % · memory %3 %</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1 process, </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 processes, </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 of %2 processes, </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the host</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Kill process %1 (%2, user %3) on %4?

It is stopped at once (SIGKILL), without a chance to save its work.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>End process %1 (%2, user %3) on %4?

It is asked to end (SIGTERM).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Killed process %1 (%2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Asked process %1 (%2) to end</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>kill process %1 (%2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>end process %1 (%2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Renice Process</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nice value of process %1 (%2) on %3, from -20 (most processor time) to 19 (least):</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A nice value is a whole number from -20 to 19.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set the nice value of process %1 (%2) to %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>renice process %1 (%2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot %1 on %2: not connected to the host.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Working: %1...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Refused: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 did not %2:
%3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy &amp;Command Line</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copied the name of process %1 (%2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Working: the command line of process %1...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copied the command line of process %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>korva::AboutDialog</name>
    <message>
        <source>About...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 available of %2 </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Physical Memory %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>IP Address %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Credits</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Korva is built with Qt %1 (LGPL 3), OpenSSL, libcurl, zlib and ncurses, under their own licences.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Ok</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 Version %2.%3 (Build %4)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Beta</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Version %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>korva::AlertHistoryListView</name>
    <message>
        <source>Alert History List</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>View</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show alert history properties</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete selected alert history</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Are you sure to delete alert?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Alerts History</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>You can find alerts history items.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>korva::AlertInfoPage</name>
    <message>
        <source>Information</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New alert information</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>View new alert information</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>korva::AlertListModel</name>
    <message>
        <source>Level</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Type</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Occurred Date</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Create Date</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Description</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>korva::AlertListView</name>
    <message>
        <source>Alert List</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New Alert</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Create a new alert</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>View</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show alert properties</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Toggle</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Change alert usage</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete selected alert</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Property</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Edit alert properties</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Enable</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Disable</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Are you sure to delete alert?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Alerts List</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>You can find alerts items.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>korva::AlertNamePage</name>
    <message>
        <source>Alert Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Display Name:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Alert Level:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Description:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>There is blank space</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Input new alert name</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>korva::AlertPopup</name>
    <message>
        <source>Occurred</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>korva::AlertTypePage</name>
    <message>
        <source>Select Alert Type</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select alert type</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select new alert type <byte value="xd"/>
<byte value="xd"/>
1. Performance is system performance alert <byte value="xd"/>
<byte value="xd"/>
2. Process can detect custom process changing <byte value="xd"/>
<byte value="xd"/>
3. Disk can detect partition changing</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>korva::AlertView</name>
    <message>
        <source>&amp;Ok</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Alert View</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Alert</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Alert Source Host Information </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Name: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Description: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Address: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Username: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Alert View - %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Alert History View - %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>korva::AlertWizard</name>
    <message>
        <source>Alert Wizard</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>korva::AlertWizardPage</name>
    <message>
        <source>Start value must be less than stop value</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select correct sign</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Range must be exists</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>korva::CategoryPanel</name>
    <message>
        <source>Monitor</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Alerts</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>System Log</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reports</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add SysLog</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete SysLog</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Input SysLog</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Log path: (e.g. /var/log/messages)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Category</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Histories</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Lists</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reports List</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>korva::ChartOptionsPage</name>
    <message>
        <source>Background color</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Border color</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Shadow color</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Left wall color</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bottom wall color</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Grid color</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Text color</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>System load chart</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cpu chart</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Memory chart</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Disk chart</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Network chart</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1Min load color</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>5Min load color</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>15Min load color</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>User color</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nice color</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sys color</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Idle color</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Physical color</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Swap color</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Physical free color</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Swap free color</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Read IO color</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Write IO color</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Used color</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Free color</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Send color</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Receive color</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Chart Options</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The colours and the style of each kind of chart.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Chart:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Chart</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Value Colors</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Value color</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show chart legend</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Auto scroll</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>3D chart style</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show border</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show shadow</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>korva::ColorComboBox</name>
    <message>
        <source>Custom...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Black</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Maroon</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Green</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Olive</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Navy</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Purple</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Teal</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Gray</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Silver</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Red</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Lime</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Yellow</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Blue</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fuchsia</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Aqua</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>White</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Money Green</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sky Blue</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cream</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Medium Gray</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Window</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Window Text</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Button Face</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Button Text</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Highlight</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Highlight Text</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Gray Text</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Info Background</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>korva::ConnectingDialog</name>
    <message>
        <source>&amp;Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Connecting...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed<byte value="xd"/>
%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed
%1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>korva::ConnectionTestDialog</name>
    <message>
        <source>&amp;Ok</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Test Connect</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Connect to: %1 (%2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Host: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Port: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Username: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Password: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>TLS: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Yes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Certificate: trusted, fingerprint pinned</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Encryption: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>None</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Result: Succeeded</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Result: Failed</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>korva::CpuStatsView</name>
    <message>
        <source>You can monitor all CPU stats.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CPU Stats</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>korva::CpuUsagePage</name>
    <message>
        <source>Cpu Usage</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Input cpu usage from 0 to 100 percent</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Lowest value is from 0 to 99</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Highest value is from 1 to 100</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Input Cpu Usage</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>korva::DescriptionPainter</name>
    <message>
        <source>Information</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>What can I do for you</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>korva::DesktopNotifier</name>
    <message>
        <source>%1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>korva::DevicesView</name>
    <message>
        <source>Devices</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Device information</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cpu</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Floppy</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Input</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ioport</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pci</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cpu Information</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Floppy Information</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source># floppies: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Floppy 0 type: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Floppy 1 type: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Input Device Information</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ioport Device Information</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PCI Device Information</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bus %1, devices %2, function %3:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>You can find floppy, input, ioports and pci device information</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hardware Devices Information</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>korva::DiskStatPage</name>
    <message>
        <source>Disk Stat</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>IO Read</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>IO Write</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Partition(Mount):</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Input the read and write I/O counts</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Lowest value is digit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Highest value is digit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Input Disk Stat</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>korva::DiskUsagePage</name>
    <message>
        <source>Disk Usage</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Partition(Mount):</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Limit:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bytes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>KB</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MB</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GB</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>TB</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 / %2 %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select item</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>There is blank space</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Out of range</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Input disk limit usage</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>korva::DisplayOptionsPage</name>
    <message>
        <source>Running</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Waiting uninterruptible disk sleep</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Traced or stopped</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Zombie</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sleeping interruptible wait</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Paging</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Dead</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Display Options</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Process State Colors</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Process state color</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Alert Level Colors</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Alert level color</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show alerts as desktop notifications</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quiet pop-ups: an alert that keeps holding pops up once</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The colours of process states and of alert levels, and how fired alerts are shown.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Alert Pop-ups</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> min</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pop up again after:</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>korva::ErrorDialog</name>
    <message>
        <source>&amp;Send</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Don&apos;t Send</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>S&amp;hutdown</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>KORVA Problem</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please tell KORVA Software about this problem.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Korva has encountered a problem. We are very sorry for the inconvenience.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>KORVA may continue to function after this, but may have further problems if you do not restart the problem.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>We have created an error report which will help us to improve KORVA. We will treat this report as confidential and anonymous. No personal data will be transmitted other than what you provide to us.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;What were you doing when the problem happened?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Email address (optional):</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>To see the error report, click here</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reports cannot be sent from this installation: no mail server or recipient is set (bug_report_mail_server= and bug_report_address= in %1).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fail to send report

</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>korva::GeneralOptionsPage</name>
    <message>
        <source>General Options</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>How Korva starts and how it runs command tools on a group of hosts.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Automatically run Korva when I log in</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open Korva main window when Korva starts</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close dialog when reporting completed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Recursively execute tool for group</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Don&apos;t ask to execute tool for group recursively</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>korva::GroupPickerDialog</name>
    <message>
        <source>&amp;Ok</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Browse Group</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Groups</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>korva::HostConnectionPage</name>
    <message>
        <source>Host Connection</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Input Host Connection</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Encrypt the connection (TLS)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>F&amp;orget</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Test Co&amp;nnect</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Host:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Por&amp;t:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Username:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Password:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Encrypt the connection (TLS)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Encryption:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pinned certificate</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Forget the pinned certificate: the next connection asks again whether to trust the agent&apos;s certificate</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Certificate:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Test Connect:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>None pinned: a certificate no authority vouches for is shown at the first connection, to trust or refuse</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not encrypted</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>There is blank space</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Port number is digit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Test not tried or succeeded!! Continue?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Input host connection information</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>korva::HostDisplayPage</name>
    <message>
        <source>Host Display</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Input Host Display</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Display &amp;Name:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Description:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>There is blank space</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Input host display</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>korva::HostFinishPage</name>
    <message>
        <source>Host Finish</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Host edit completed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New host registration completed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Finish</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New host completed</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>korva::HostGroupPage</name>
    <message>
        <source>Target Folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Welcome to Host Wizard</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Target Group:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select group folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Target Group</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select new host&apos;s group</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>korva::HostMonitor</name>
    <message>
        <source>Connecting</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Disconnected</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Monitoring...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Updating...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Aborted</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Monitoring</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Disconnecting...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reconnecting in %1 s</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1
Certificate SHA-256 fingerprint: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reconnecting in %1 s (%2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not connected to the host</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The connection to the host was lost</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The action failed</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>korva::HostMonitoringPage</name>
    <message>
        <source>Host Monitor</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select Host Monitoring Data</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select &amp;All</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Monitor Data</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CPU</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Memory</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Disk</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Network</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Process</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>System Log</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Empty selection</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Host Monitoring</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select monitoring data</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>korva::HostWizard</name>
    <message>
        <source>Host Wizard</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>korva::HostsTree</name>
    <message>
        <source>Hosts</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Are you sure to delete [ %1 ] group?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Are you sure to delete [ %1 ] host?</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>korva::MainWindow</name>
    <message>
        <source>KORVA Beta</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hosts</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quick Connect</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close All</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close All Windows</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export Hosts</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Import Hosts</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close Korva and go to tray</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Connect</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Connect selected host</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Create New Group</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Create New Host</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rename</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rename selected group or host</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete selected group or host</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Move To Group</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Move a selected group or host to group</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Properties</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show Properties</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Options</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show Options</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Organize Tools</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Minimize All</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Minimize all windows</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Help</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show Help</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Korva Homepage</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Check New Update</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Check new update exists</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Updater does not exist!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>About Korva</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Themes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Exit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Shut down Korva</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open Korva</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Hosts</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Tools</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Toolbar</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Status Bar</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tab</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Window</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No Connections</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 Connections</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save Korva Hosts</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Korva Hosts File (*.hst)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open Korva Hosts</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Execute command recursively?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Do not ask again</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nothing could open %1.
Other addresses can be set in %2 (help_url= and homepage_url=).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>There is new update version on the net. You can update &apos;Help &gt; Check New Update&apos; menu.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Korva update available</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Are you sure to update korva? If you want to update, you must shutdown korva first.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Views</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Create New View</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export Views</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Import Views</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save Korva Views</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Korva Views File (*.hvt)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open Korva Views</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>korva::MemoryStatsView</name>
    <message>
        <source>You can monitor memory usage and stats.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Memory Stats</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>korva::MemoryUsagePage</name>
    <message>
        <source>Memory Usage</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Physical</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Swap</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Input memory usage from 0 to 100 percent</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Lowest value is from 0 to 99</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Highest value is from 1 to 100</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Input Memory Usage</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>korva::MonitorWindow</name>
    <message>
        <source>Viewers</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Monitor</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Viewer title</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Performance</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Category</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Information</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Monitoring...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Uptime</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Monitoring</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Encrypted</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New Alert</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Create a new alert</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New Report</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Create a new report</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New Syslog</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Create a new log</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>As BMP</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export as BMP image</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>As JPEG</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export as JPEG image</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Printer Setup</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Print</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Print monitor window</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reconnect</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Connect to the agent again now</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stop monitoring and close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Options</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show options</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Host</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export As</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Performance Panel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Category Panel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Information Panel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tool Bar</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Status Bar</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 - Monitor</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 - Disconnected</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export as JPEG File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>JPEG File (*.jpeg)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export as BMP File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BMP File (*.bmp)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export Failed

%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Are you sure you want to close the monitor?</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>korva::NetworkInterfacesView</name>
    <message>
        <source>You can monitor network interface stats.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Network Stats</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>korva::NetworkUsagePage</name>
    <message>
        <source>Network Usage</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Use RX(Received)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Use TX(Sent)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rcvd</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sent</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Network Interface</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select item</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>There is no condition</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Lowest value is digit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Highest value is digit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Input network usage</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>korva::OptionsDialog</name>
    <message>
        <source>General</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Display</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Chart</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Ok</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Apply</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Options</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pages</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Page</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>korva::PartitionsView</name>
    <message>
        <source>You can monitor partition usage and stats.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Disk Partition Stats</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>korva::PerformancePanel</name>
    <message>
        <source>Performance Panel</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>korva::PerformanceSourcesPage</name>
    <message>
        <source>Performance Sources</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cpu Usage</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Memory Usage</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Disk IO</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Network IO</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select Performance Source</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select performance sources</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>korva::ProcessListView</name>
    <message>
        <source>You can monitor process stats.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Process List</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>korva::ProcessResourcePage</name>
    <message>
        <source>Cpu and Memory Usage</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Check resource usage</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cpu Usage</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Memory Usage</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Lowest value is from 0 to 99</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Highest value is from 1 to 100</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Input cpu and memory usage of process</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>korva::ProcessStatisticsView</name>
    <message>
        <source>You can monitor process statistics.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Process Statistics</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>korva::ProcessTreeView</name>
    <message>
        <source>You can monitor process stats.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Process Tree</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>korva::ProcessUsagePage</name>
    <message>
        <source>Process Usage</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Min:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Max:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Alert when process state is zombie</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Min</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Max</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Process Name:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>If value is less than min, alert it.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>If value is greater than max, alert it.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>There is blank space</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Check must be exists</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Min value start from 1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Max value start to 2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Max value less than Min value!! or Same value!!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Input process usage</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>korva::QuickConnectDialog</name>
    <message>
        <source>&amp;Ok</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quick Connect</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Host Information</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Host:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Port:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>User:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Password:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Input host information correctly</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Encrypt the connection (TLS)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Encrypt the connection (TLS)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Encryption:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Certificate</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A certificate no authority vouches for is shown when connecting, to trust or refuse</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not encrypted: the password crosses the network readable</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>korva::RangeEditor</name>
    <message>
        <source>Ignore</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 start value</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 start sign</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 stop sign</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 stop value</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>korva::ReplayWindow</name>
    <message>
        <source>[%1@%2] %3 ~ %4 - Replay</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Data kinds</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Timeline</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Progress</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Load report data failed.<byte value="xd"/>
<byte value="xd"/>
If you don&apos;t run report, run report first.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LoadAvg</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cpu</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Memory</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Disk</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Network</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Process</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start replay</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stop</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stop replay</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pause</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pause replay</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Resume</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Resume replay</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>As BMP</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export as BMP</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>As JPEG</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export as JPEG</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Print</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Print replay</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close replay</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export As</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Replay</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Replay speed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Replay</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Speed:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>There are no samples to replay.</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%n sample(s) to replay</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>Sample %1 of %2, taken %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export as JPEG File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>JPEG File (*.jpeg)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export as BMP File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BMP File (*.bmp)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export Failed

%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Are you sure to close replay?</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>korva::ReportDataPage</name>
    <message>
        <source>Select Data</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select report datas</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select &amp;All</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Datas:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Check must be exists</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>korva::ReportDisplayPage</name>
    <message>
        <source>Introduce</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Create new report.  Input report name.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Display &amp;Name:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>There is blank space</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Report Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Input new report name</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>korva::ReportFinishPage</name>
    <message>
        <source>Report Finish</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Finish report wizard</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Finish downloads the report data of the chosen period from the host now; the report is kept once its data has arrived.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Report finish</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>korva::ReportListView</name>
    <message>
        <source>New Report</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Create new report</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Report</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Print or save report</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Replay</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Replay Report Result</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete selected report</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Property</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Edit report properties</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Refresh report data</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Are you sure to delete report?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Report List</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>You can find report items.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>korva::ReportPrepareDialog</name>
    <message>
        <source>&amp;Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reporting...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Preparing Report</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>There is no pmd data. Run first</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Loading pmd datas</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fail to load PMD data<byte value="xd"/>
<byte value="xd"/>
%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Prepare report</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The report document is not available yet.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>korva::ReportPreviewDialog</name>
    <message>
        <source>&amp;Print...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save as &amp;PDF...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save as &amp;Text...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>First</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Previous</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Next</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Last</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Zoom In</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Zoom Out</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fit Width</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Whole</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save Report As</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Adobe Acrobat (PDF) (*.pdf)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not write the file %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Plain Text (TXT) (*.txt)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>korva::ReportRunDialog</name>
    <message>
        <source>Close this dialog box when reporting completes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Replay</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1@%2 - Report</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reporting...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Comple&amp;ted</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>korva::ReportTermPage</name>
    <message>
        <source>Select Term</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select report term</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Start Date:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>S&amp;top Date:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invalid start date</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>korva::ReportWizard</name>
    <message>
        <source>Report Wizard</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fail to download PMD data</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>korva::SysLogFilterDialog</name>
    <message>
        <source>Filtering Setting</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Current Process</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Input Process</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Filter Process</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add to the filter processes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete from the filter processes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Keyword:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Options</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Case sensitive</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Whole word only</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Process</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Message</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Are you sure you want to delete the selected filtered processes?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The keyword string cannot be blank</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>korva::SysLogListDialog</name>
    <message>
        <source>System Log List</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Ok</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select one</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>korva::SysLogView</name>
    <message>
        <source>System Log Messages</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tool Bar</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Process Filter</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Create new process filter</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Msg Filter</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Create new message filter</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close selected filter tab</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pages</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot delete default tab</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>You can monitor system log stats.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>System Log</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The last poll of this log failed: %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>korva::SystemLoadView</name>
    <message>
        <source>You can monitor system loads.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>System Load</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>korva::SystemView</name>
    <message>
        <source>System</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>System:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Modules</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>System Loads</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1

Running agent - %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>You can find cpu information and system loads.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>System Information</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>korva::ToolPropertiesDialog</name>
    <message>
        <source>Host Address</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Host Port</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Host Username</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Host Password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Prompt to input parameters</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Ok</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tool Property</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Browse</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Insert</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Title:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>P&amp;rogram:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Working Dir:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>P&amp;arameters:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Macro:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>There is blank space</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Browse Program</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Programs (*)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>korva::ToolsDialog</name>
    <message>
        <source>Tool Options</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Add</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add new tool</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Edit selected tool</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Delete</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete selected tool</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Up</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Move up selected tool</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Dow&amp;n</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Move down selected tool</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close tool options</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Tools:</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>korva::UpdateWindow</name>
    <message>
        <source>&amp;Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Korva Update</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Update state</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Total</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Updating...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Update Failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Shutdown korva for update.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Korva MUST BE kill!!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Update Canceled!!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Downloading %1 of %2 files</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Downloading %1 %</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Downloaded Completed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Update Succeeded</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Completed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Update url does not exist!</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>korva::ViewDisplayPage</name>
    <message>
        <source>MultiView Display</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Display &amp;Name:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Description:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>There is blank space</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Input multiview display name</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>korva::ViewPanel</name>
    <message>
        <source>Drag to move the panel to another row</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>korva::ViewRowDialog</name>
    <message>
        <source>&amp;Add -&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;- &amp;Delete</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Ok</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MultiView Config</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Hosts:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Datas</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Con&amp;figure</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Input SysLog</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Log Path: (e.g. /var/log/messages)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Are you sure to delete selected view?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Configure multiview rows</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>korva::ViewRowsPage</name>
    <message>
        <source>Multiview Configuration</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Add</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Delete</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Up</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Do&amp;wn</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Con&amp;figuration Rows:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Configure multiview rows</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Are you sure to delete selected rows?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Configure multiview setting</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>korva::ViewWindow</name>
    <message>
        <source>%1 (%2 Viewers of %3 Connection) - %4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MultiView</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Are you sure to close multiview?</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>korva::ViewWizard</name>
    <message>
        <source>MultiView Wizard</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>korva::ViewsTree</name>
    <message>
        <source>Views</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Are you sure to delete [ %1 ] group?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Are you sure to delete [ %1 ] view?</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>korva::WizardDialog</name>
    <message>
        <source>&lt;&lt; &amp;Previous</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Next &gt;&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Description</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Finish</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
